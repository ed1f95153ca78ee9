#include "ui/config/themed_file_dialog.h"

#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

namespace nuvero::ui {

ThemedFileDialog::ThemedFileDialog(QWidget* parent, const QString& caption, const QString& directory)
    : QFileDialog(parent, caption, directory) {
    setObjectName(QStringLiteral("themedFileDialog"));
    setOption(QFileDialog::DontUseNativeDialog, true);
    setStyleSheet(styles::dialog());
}

void ThemedFileDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    // The toolkit may recreate the native window while laying the dialog out: colour it again later.
    apply_dark_title_bar_repeatedly(this, FILE_DIALOG_TITLE_BAR_DELAY_MS);
}

}  // namespace nuvero::ui
