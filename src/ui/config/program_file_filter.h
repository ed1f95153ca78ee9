#pragma once
// Programs have no file name extension here, so a name pattern cannot pick them out. This filter sits
// between the file dialog and its file-system model and, while one of the given name filters is selected,
// shows only executable files (and, for the program filters, application desktop entries as well) besides
// the folders to browse through.

#include <QSortFilterProxyModel>
#include <QStringList>

class QFileDialog;

namespace nuvero::ui {

class ProgramFileFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    // `program_filters`: executables and .desktop files; `executable_filters`: executables only.
    ProgramFileFilter(QFileDialog* dialog, QStringList program_filters, QStringList executable_filters);

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

private:
    QFileDialog* dialog_;
    QStringList program_filters_;
    QStringList executable_filters_;
};

// Installs the filter on a toolkit (non-native) file dialog when either list is not empty.
void install_program_file_filter(QFileDialog& dialog, const QStringList& program_filters,
                                 const QStringList& executable_filters);

}  // namespace nuvero::ui
