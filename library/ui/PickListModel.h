// The grid model of a pick list: "SEQ" (the record number right-aligned in
// four characters, on yellow) and the list's column(s), read-only. The
// headings are words ("순번", the list's caption), the field names stay
// behind GridRoles::FieldName.
// User-interface thread only.
#pragma once

#include <QAbstractTableModel>

#include <functional>

class PickListData;

class PickListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `data` stays owned by the caller and must outlive the model.
  explicit PickListModel(PickListData* data, QObject* parent = nullptr);

  // Re-reads the list (data->reload()) and shows it again.
  void reload();
  // Runs a change of the list, then shows the list again.
  void change(const std::function<void()>& work);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  PickListData* data_;
};
