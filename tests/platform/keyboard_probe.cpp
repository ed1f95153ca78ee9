// A window with one line edit, started by the X11 keyboard tests on their own display. It takes the
// keyboard focus and reports on standard output, one line per event:
//   READY                           the line edit has the focus in the active window
//   TEXT <percent-encoded UTF-8>    the line edit's text after every change
//   KEY <key> <modifiers>           every key press it receives (Qt key code and modifiers, hexadecimal)
// It runs until it is killed.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace {

void report(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class KeyReporter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key_event = static_cast<QKeyEvent*>(event);
            report("KEY " + QByteArray::number(key_event->key(), 16) + ' ' +
                   QByteArray::number(uint(key_event->modifiers().toInt()), 16));
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLineEdit line_edit;
    line_edit.setWindowTitle(QStringLiteral("keyboard probe"));
    line_edit.resize(600, 40);
    KeyReporter reporter;
    line_edit.installEventFilter(&reporter);
    QObject::connect(&line_edit, &QLineEdit::textChanged,
                     [](const QString& text) { report("TEXT " + text.toUtf8().toPercentEncoding()); });
    line_edit.show();
    line_edit.activateWindow();
    line_edit.setFocus();

    // Without a window manager the activation arrives a moment after mapping; ask until it has.
    QTimer focus_check;
    QObject::connect(&focus_check, &QTimer::timeout, [&] {
        if (line_edit.isActiveWindow() && line_edit.hasFocus()) {
            focus_check.stop();
            report("READY");
            return;
        }
        line_edit.activateWindow();
        line_edit.setFocus();
    });
    focus_check.start(20);
    return application.exec();
}
