// The recipient grid of the mail window: column 0 the row number (five
// places, right-aligned, not editable), column 1 the address, column 2 the
// name; headers " 순번", "이메일", "이름". Rows are MailRows (row 1 of the
// grid is index 0).
//
// User-interface thread only.
#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "messaging/mail/MailSend.h"

class MailGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void setRows(QList<MailRow> rows);
  const QList<MailRow>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  QList<MailRow> rows_;
};
