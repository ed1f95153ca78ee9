/*
 * Lets assistive tools press a tile or tab and open its menu. Qt hands the factory a class name
 * and an object, and gets back the matching adapter or null. Both adapters share a base class that
 * maps action names to two hooks, press and show_menu, which the subclasses forward to their
 * widget. None of this takes effect until install_studio_accessibility has run.
 */
#include "ui/deck/studio_accessibility.h"

#include "ui/deck/deck_button.h"
#include "ui/tabs/panel_tab_button.h"

#include <QAccessible>
#include <QAccessibleWidget>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

// Press, show menu, and the focus action every widget has.
class ActionWidgetAccessible : public QAccessibleWidget {
public:
    ActionWidgetAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QStringList actionNames() const override {
        QStringList names;
        if (!widget()->isEnabled()) return names;
        names << pressAction() << showMenuAction();
        names << QAccessibleWidget::actionNames();
        return names;
    }

    QStringList keyBindingsForAction(const QString& action_name) const override {
        if (action_name == pressAction()) return {u"Return"_s, u"Space"_s};
        if (action_name == showMenuAction()) return {u"Menu"_s, u"Shift+F10"_s};
        return QAccessibleWidget::keyBindingsForAction(action_name);
    }

    void doAction(const QString& action_name) override {
        // Checked here as well as in actionNames, because a client may use a list of actions it
        // fetched before the widget was disabled.
        if (!widget()->isEnabled()) return;
        if (action_name == pressAction()) {
            press();
        } else if (action_name == showMenuAction()) {
            show_menu();
        } else {
            QAccessibleWidget::doAction(action_name);
        }
    }

protected:
    virtual void press() = 0;
    virtual void show_menu() = 0;
};

class DeckButtonAccessible final : public ActionWidgetAccessible {
public:
    explicit DeckButtonAccessible(DeckButton* tile) : ActionWidgetAccessible(tile, QAccessible::Button) {}

private:
    // The static cast holds because the constructor takes only a DeckButton.
    DeckButton* tile() const { return static_cast<DeckButton*>(widget()); }
    void press() override { tile()->press(); }
    void show_menu() override { tile()->open_menu(); }
};

class PanelTabAccessible final : public ActionWidgetAccessible {
public:
    explicit PanelTabAccessible(PanelTabButton* tab) : ActionWidgetAccessible(tab, QAccessible::PageTab) {}

    QAccessible::State state() const override {
        QAccessible::State state = ActionWidgetAccessible::state();
        state.selectable = true;
        // Read from the tab on every query, so there is no second copy to keep in step when the
        // active panel changes.
        state.selected = tab()->is_active();
        return state;
    }

private:
    PanelTabButton* tab() const { return static_cast<PanelTabButton*>(widget()); }
    void press() override { tab()->click(); }
    void show_menu() override { tab()->open_menu(); }
};

QAccessibleInterface* studio_accessible_factory(const QString& class_name, QObject* object) {
    // Qt asks with the object's own class name first and then with those of its base classes, so a
    // subclass of DeckButton gets this adapter too. Taking the name from the meta-object keeps it
    // right if the class is renamed or moved to another namespace.
    if (class_name == QLatin1StringView(DeckButton::staticMetaObject.className())) {
        if (auto* tile = qobject_cast<DeckButton*>(object)) return new DeckButtonAccessible(tile);
    }
    if (class_name == QLatin1StringView(PanelTabButton::staticMetaObject.className())) {
        if (auto* tab = qobject_cast<PanelTabButton*>(object)) return new PanelTabAccessible(tab);
    }
    return nullptr;
}

}  // namespace

void install_studio_accessibility() {
    // A function-local static is initialised once even when first calls coincide, so later calls
    // do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&studio_accessible_factory);
        return true;
    }();
    (void)installed;
}

}  // namespace nuvero::ui
