#pragma once
// The toolkit's own file dialog with the theme's style, colouring its title bar whenever it is shown.

#include <QFileDialog>

namespace nuvero::ui {

class ThemedFileDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit ThemedFileDialog(QWidget* parent = nullptr, const QString& caption = {},
                              const QString& directory = {});

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace nuvero::ui
