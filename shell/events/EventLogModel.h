// The grid model of the change-event log viewer: one row per entry, the
// seven fields as columns with their captions, the column of the active
// order on yellow, "삭제" in red and "수정" in blue in the work column, and
// the number of a range deletion's "시작"/"종료" entries in red.
// User-interface thread only.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStyledItemDelegate>

#include "shell/events/EventLogView.h"

class EventLogModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  enum Column { kDate, kTime, kKind, kWork, kBefore, kAfter, kUser, kColumnCount };

  void setEntries(const QList<EventEntry>& entries);
  const QList<EventEntry>& entries() const { return entries_; }
  // The row of a record number, or -1.
  int rowOf(quint32 recNo) const;

  // The column whose field the active order sorts by (-1 none).
  void setOrderColumn(int column);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The field name of a column ("SLEVENT01" ...).
  static QString FieldOf(int column);

 private:
  QList<EventEntry> entries_;
  int orderColumn_ = kDate;
};

// Draws the red and blue cells of the selected row in yellow, so that they
// stay readable on the selection colour.
class EventLogDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
