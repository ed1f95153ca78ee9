#include "ui/config/program_file_filter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

// The dialog reports a filter without its pattern when it hides the patterns: "Programas (*)" is then
// "Programas".
bool names_filter(const QStringList& filters, const QString& selected) {
    for (const QString& filter : filters) {
        if (filter == selected) return true;
        const qsizetype pattern = filter.lastIndexOf(u" ("_s);
        if (pattern > 0 && filter.endsWith(u')') && filter.left(pattern) == selected) return true;
    }
    return false;
}

}  // namespace

ProgramFileFilter::ProgramFileFilter(QFileDialog* dialog, QStringList program_filters,
                                     QStringList executable_filters)
    : QSortFilterProxyModel(dialog),
      dialog_(dialog),
      program_filters_(std::move(program_filters)),
      executable_filters_(std::move(executable_filters)) {
    connect(dialog, &QFileDialog::filterSelected, this, [this] { invalidateFilter(); });
}

bool ProgramFileFilter::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
    const auto* model = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (model == nullptr) return true;
    const QString selected = dialog_->selectedNameFilter();
    const bool programs = names_filter(program_filters_, selected);
    if (!programs && !names_filter(executable_filters_, selected)) return true;
    const QModelIndex index = model->index(source_row, 0, source_parent);
    if (model->isDir(index)) return true;
    const QFileInfo info = model->fileInfo(index);
    if (info.isFile() && info.isExecutable()) return true;
    return programs && info.suffix() == u"desktop"_s;
}

void install_program_file_filter(QFileDialog& dialog, const QStringList& program_filters,
                                 const QStringList& executable_filters) {
    if (program_filters.isEmpty() && executable_filters.isEmpty()) return;
    dialog.setProxyModel(new ProgramFileFilter(&dialog, program_filters, executable_filters));
}

}  // namespace nuvero::ui
