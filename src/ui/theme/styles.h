#pragma once
// Style builders: one style sheet per visual role, built from the current palette on every call. A theme
// change takes effect when the owners of the widgets call the builders again.
//
// Label roles are transparent and borderless unless they say otherwise. Roles for frames select their
// widget by object name (StudioScreenRoot, UpdateBanner, DeckButtonRoot, SidePanel, PanelTemplateCard);
// a plain QWidget with such a name needs Qt::WA_StyledBackground to paint its background.

#include <QString>

namespace nuvero::ui::styles {

// Studio screen
QString root();           // screen and content widgets named StudioScreenRoot
QString header_label();   // window title label
QString status_frame();   // connection status frame (a QFrame)
QString status_text();    // connection status label
QString update_banner();  // frame named UpdateBanner
QString update_banner_title();
QString update_banner_notes();
QString settings_button();        // the gear button
QString tab_button(bool active);  // panel tabs and the other buttons of the tab row
QString organize_button(bool active);
QString tab_arrow_button();  // "<" and ">"
QString separator();         // 1-pixel separators
QString context_menu();      // every pop-up menu

// Deck tiles (frames named DeckButtonRoot) and their labels
QString deck_button_root();
QString deck_button_root_pressed();
QString deck_button_root_organize();
QString deck_button_drop_target();
QString deck_plus_label();
QString deck_text_icon_label();
// The same at another font size, for text icons made smaller to fit.
QString deck_text_icon_label_sized(int size);
QString deck_icon_label();
QString deck_title_label();

// Side panel (frame named SidePanel)
QString side_panel();
QString side_panel_title();
QString side_panel_label();
QString side_panel_privacy_label();
QString side_panel_helper_label();
QString side_panel_checkbox();
QString side_panel_button();
QString side_panel_close();
QString side_panel_combo();

// Dialogs: set `dialog()` on every dialog, message box, input dialog and file dialog.
QString dialog();
QString dialog_title(int size = 22);
QString dialog_text(int size = 14);
QString dialog_muted_text(int size = 13);
QString dialog_accent_text(int size = 14);
QString qr_code_frame();        // the pairing QR image label
QString panel_template_card();  // frame named PanelTemplateCard

}  // namespace nuvero::ui::styles
