#pragma once
// The questions the deck asks about an item dropped from outside: whether to replace a configured
// button, and that an item could not be used. Their texts are fixed Portuguese in both languages. The
// deck asks through DeckQuestions so a test can answer without a modal loop.

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

namespace nuvero::ui {

class DeckQuestions {
public:
    virtual ~DeckQuestions() = default;
    // True only when the user chose "Substituir".
    virtual bool confirm_replace_button(QWidget* parent) = 0;
    virtual void show_incompatible_item(QWidget* parent) = 0;
};

// "Substituir botão": "Substituir" and "Cancelar" (default and escape). Not shown yet.
std::unique_ptr<QMessageBox> make_replace_button_box(QWidget* parent);
// True when the box was answered with "Substituir".
bool is_replace_confirmed(const QMessageBox& box);

// "Item não compatível" with the single button "Entendi". Not shown yet.
std::unique_ptr<QMessageBox> make_incompatible_item_box(QWidget* parent);

// The Studio's answers: the boxes above, shown modally with a themed title bar.
class MessageBoxDeckQuestions final : public DeckQuestions {
public:
    bool confirm_replace_button(QWidget* parent) override;
    void show_incompatible_item(QWidget* parent) override;
};

}  // namespace nuvero::ui
