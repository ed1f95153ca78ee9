#pragma once
// Driving the shortcut editor through its widgets: keys by the name they send, commands by object name.

#include "ui/config/shortcut_capture_dialog.h"

#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

namespace nuvero::ui::testing {

inline QPushButton* editor_button(QWidget* dialog, const QString& name) {
    return dialog->findChild<QPushButton*>(name);
}

// Clicks the first on-screen key that sends `key_name`.
inline void click_key(ShortcutCaptureDialog& editor, const QString& key_name) {
    const QList<QPushButton*> keys = editor.key_buttons(key_name);
    QVERIFY2(!keys.isEmpty(), qPrintable(key_name));
    QTest::mouseClick(keys.first(), Qt::LeftButton);
}

inline void click_command(QWidget* dialog, const QString& object_name) {
    QPushButton* button = editor_button(dialog, object_name);
    QVERIFY2(button, qPrintable(object_name));
    QVERIFY2(button->isEnabled(), qPrintable(object_name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// The visible dialog named `object_name` among the children of `parent`.
inline QDialog* visible_dialog(QWidget* parent, const QString& object_name) {
    for (QDialog* dialog : parent->findChildren<QDialog*>(object_name)) {
        if (dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// Answers the delay dialog that "+ Intervalo" or a delay step opened with a quick value.
inline void answer_delay(QWidget* editor, int milliseconds) {
    QDialog* delay = nullptr;
    QTRY_VERIFY((delay = visible_dialog(editor, QStringLiteral("delayDialog"))) != nullptr);
    QPushButton* quick = delay->findChild<QPushButton*>(QStringLiteral("quickDelay%1").arg(milliseconds));
    QVERIFY2(quick, "quick value");
    QTest::mouseClick(quick, Qt::LeftButton);
}

// The step buttons of the current step row, in order.
inline QList<QPushButton*> step_buttons(QWidget* editor) {
    auto* scroll = editor->findChild<QScrollArea*>(QStringLiteral("shortcutStepScroll"));
    if (!scroll || !scroll->widget()) return {};
    return scroll->widget()->findChildren<QPushButton*>(QStringLiteral("shortcutStep"));
}

inline QStringList step_texts(QWidget* editor) {
    QStringList texts;
    for (QPushButton* button : step_buttons(editor)) texts.append(button->text());
    return texts;
}

}  // namespace nuvero::ui::testing
