#pragma once
// Texts that must fit the widget they are drawn on, measured in the font that widget draws them in
// (its style sheet's font once polished).

#include <QString>

class QFontMetrics;
class QPushButton;
class QWidget;

namespace nuvero::ui {

// `text` on at most `max_lines` lines of at most `width` pixels: unchanged when it fits on one line,
// else broken between words, with what is left for the last line shortened with an ellipsis.
QString wrap_text_to_width(const QString& text, const QFontMetrics& metrics, int width, int max_lines);

// The width a push button has for its text: its width less its style's border and padding.
int push_button_text_width(const QPushButton& button);

// Sets `text` on a button of fixed size, broken onto two lines (and shortened) when one line would be
// cut. Its accessible name and tooltip keep the text whole when it had to be shortened.
void set_fitted_button_text(QPushButton* button, const QString& text);

// Lets every push button inside `container` be at least as wide as its own text needs. Message boxes
// size themselves from their buttons' minimum widths, which a style's minimum width would otherwise fix.
void let_buttons_fit_their_text(QWidget* container);

}  // namespace nuvero::ui
