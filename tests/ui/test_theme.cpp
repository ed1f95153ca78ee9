// Palettes, style builders, the theme manager, title-bar colouring and the application icon.

#include "platform/fake/fake_title_bar_theme.h"
#include "shell/paths.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/settings.h"
#include "ui/i18n/placeholders.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/marked_label.h"
#include "ui/theme/palette.h"
#include "ui/theme/styles.h"
#include "ui/theme/theme_manager.h"
#include "ui/theme/title_bar.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// Stands for "nothing stored" or "no file". An empty string cannot do that, because an empty value
// and an empty file are cases of their own.
const QString ABSENT = u"<absent>"_s;

using StyleBuilder = std::function<QString()>;

// The table behind the two tests that go through the builders; a builder missing here is not
// covered by them. Builders that take an argument are wrapped in lambdas, because a default
// argument is lost when a function is stored in a std::function. The keys double as row names, so
// they must be unique.
QMap<QString, StyleBuilder> all_style_builders() {
    return {
        {u"root"_s, styles::root},
        {u"header_label"_s, styles::header_label},
        {u"status_frame"_s, styles::status_frame},
        {u"status_text"_s, styles::status_text},
        {u"update_banner"_s, styles::update_banner},
        {u"update_banner_title"_s, styles::update_banner_title},
        {u"update_banner_notes"_s, styles::update_banner_notes},
        {u"settings_button"_s, styles::settings_button},
        {u"tab_button(active)"_s, [] { return styles::tab_button(true); }},
        {u"tab_button(inactive)"_s, [] { return styles::tab_button(false); }},
        {u"organize_button(active)"_s, [] { return styles::organize_button(true); }},
        {u"organize_button(inactive)"_s, [] { return styles::organize_button(false); }},
        {u"tab_arrow_button"_s, styles::tab_arrow_button},
        {u"separator"_s, styles::separator},
        {u"context_menu"_s, styles::context_menu},
        {u"deck_button_root"_s, styles::deck_button_root},
        {u"deck_button_root_pressed"_s, styles::deck_button_root_pressed},
        {u"deck_button_root_organize"_s, styles::deck_button_root_organize},
        {u"deck_button_drop_target"_s, styles::deck_button_drop_target},
        {u"deck_plus_label"_s, styles::deck_plus_label},
        {u"deck_text_icon_label"_s, styles::deck_text_icon_label},
        {u"deck_icon_label"_s, styles::deck_icon_label},
        {u"deck_title_label"_s, styles::deck_title_label},
        {u"side_panel"_s, styles::side_panel},
        {u"side_panel_title"_s, styles::side_panel_title},
        {u"side_panel_label"_s, styles::side_panel_label},
        {u"side_panel_privacy_label"_s, styles::side_panel_privacy_label},
        {u"side_panel_helper_label"_s, styles::side_panel_helper_label},
        {u"side_panel_checkbox"_s, styles::side_panel_checkbox},
        {u"side_panel_button"_s, styles::side_panel_button},
        {u"side_panel_close"_s, styles::side_panel_close},
        {u"side_panel_combo"_s, styles::side_panel_combo},
        {u"dialog"_s, styles::dialog},
        {u"dialog_title"_s, [] { return styles::dialog_title(); }},
        {u"dialog_text"_s, [] { return styles::dialog_text(); }},
        {u"dialog_muted_text"_s, [] { return styles::dialog_muted_text(); }},
        {u"dialog_accent_text"_s, [] { return styles::dialog_accent_text(); }},
        {u"qr_code_frame"_s, styles::qr_code_frame},
        {u"panel_template_card"_s, styles::panel_template_card},
    };
}

// The colour in the middle of what `widget` paints.
QColor centre_colour(QWidget* widget) {
    // grab() renders the widget into a pixmap even when it is not on screen, so no window has to
    // be shown. For a tile of 146 by 112 the pixel read is (73, 56). A text or icon in the middle
    // would be read in place of the background.
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

}  // namespace

class TestTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void palettes_hold_every_role_data();
    void palettes_hold_every_role();
    void theme_names_pick_palettes_data();
    void theme_names_pick_palettes();
    void metrics_match_the_deck();

    void builders_fill_every_colour_data();
    void builders_fill_every_colour();
    void builders_follow_the_current_palette();
    void style_sheets_parse_on_their_widgets();
    void text_builders_take_their_size();
    void dialog_style_paints_views_and_buttons();
    void deck_tile_paints_its_palette_colour();

    void manager_reads_the_stored_theme_data();
    void manager_reads_the_stored_theme();
    void manager_switch_applies_to_application_and_persists();
    void manager_keeps_theme_when_store_refuses();
    void manager_starts_light_when_store_unreadable();

    void title_bar_follows_theme();
    void switching_recolours_visible_windows_only();
    void title_bar_without_installed_backend_is_harmless();
    void title_bar_repeats_and_survives_deletion();
    void title_bar_applied_when_shown();

    void app_icon_from_file_data();
    void app_icon_from_file();
    void app_icon_is_not_applied_when_missing();
    void status_marks_are_drawn_in_colour_data();
    void status_marks_are_drawn_in_colour();

private:
    // The test's own folder for stored data, deleted with its contents when the pointer is reset
    // or replaced.
    std::unique_ptr<QTemporaryDir> home_;
    // Shared with the installed backend. The test keeps its own reference, so the recorded calls
    // can still be read after the backend has been uninstalled.
    std::shared_ptr<platform::FakeTitleBarTheme> title_bars_;
};

// Runs before every data row. The environment variable is set before the database is initialised,
// so that the database is created in the fresh folder; tests that drop a table or add a trigger
// then leave nothing behind for the next. The palette and the title-bar backend are global to the
// process and are put into a known state as well.
void TestTheme::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    qputenv(shell::DATA_HOME_ENV_VAR, home_->path().toUtf8());
    store::init_database();
    palette::set_theme(THEME_LIGHT);
    title_bars_ = std::make_shared<platform::FakeTitleBarTheme>();
    install_title_bar_theme(title_bars_);
}

void TestTheme::cleanup() {
    install_title_bar_theme(nullptr);
    palette::set_theme(THEME_LIGHT);
    home_.reset();
}

// The colours are written in lower case as #rrggbb, the form in which QColor::name() returns them,
// since the test compares strings.
void TestTheme::palettes_hold_every_role_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("light");
    QTest::addColumn<QString>("dark");
    QTest::newRow("background") << u"background"_s << u"#f4f4f5"_s << u"#000000"_s;
    QTest::newRow("surface") << u"surface"_s << u"#ffffff"_s << u"#0a0a0a"_s;
    QTest::newRow("surface_alt") << u"surface_alt"_s << u"#eeeeef"_s << u"#111111"_s;
    QTest::newRow("text") << u"text"_s << u"#111111"_s << u"#ffffff"_s;
    QTest::newRow("muted") << u"muted"_s << u"#555555"_s << u"#b5b5b5"_s;
    QTest::newRow("border") << u"border"_s << u"#d1d5db"_s << u"#2a2a2a"_s;
    QTest::newRow("accent") << u"accent"_s << u"#2563eb"_s << u"#8b5cf6"_s;
    QTest::newRow("danger") << u"danger"_s << u"#dc2626"_s << u"#ef4444"_s;
    QTest::newRow("deck") << u"deck"_s << u"#ffffff"_s << u"#050505"_s;
    QTest::newRow("deck_hover") << u"deck_hover"_s << u"#f8fafc"_s << u"#101010"_s;
    QTest::newRow("deck_pressed") << u"deck_pressed"_s << u"#eef2ff"_s << u"#000000"_s;
    QTest::newRow("deck_text") << u"deck_text"_s << u"#222222"_s << u"#ffffff"_s;
    QTest::newRow("deck_plus") << u"deck_plus"_s << u"#2563eb"_s << u"#a78bfa"_s;
    QTest::newRow("deck_border") << u"deck_border"_s << u"#d1d5db"_s << u"#3a3a3a"_s;
}

void TestTheme::palettes_hold_every_role() {
    QFETCH(QString, role);
    QFETCH(QString, light);
    QFETCH(QString, dark);
    // A pointer to a member of Palette: once the role is found by name, the same pointer reads
    // that colour from both the light and the dark palette. It stays null when the table has no
    // such role.
    QColor Palette::*member = nullptr;
    for (const auto& [name, pointer] : PALETTE_ROLES) {
        if (QLatin1String(name) == role) member = pointer;
    }
    QVERIFY2(member != nullptr, "role missing from PALETTE_ROLES");
    QCOMPARE((light_palette().*member).name(), light);
    QCOMPARE((dark_palette().*member).name(), dark);
    // An invalid QColor also reports the name "#000000", so the comparison alone would accept an
    // unset colour where black is expected, as for the dark background.
    QVERIFY((light_palette().*member).isValid());
    QVERIFY((dark_palette().*member).isValid());
}

void TestTheme::theme_names_pick_palettes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << u"dark"_s << true;
    QTest::newRow("light") << u"light"_s << false;
    QTest::newRow("unknown") << u"blue"_s << false;
    QTest::newRow("empty") << QString() << false;
    // The name is compared exactly, case included. Anything other than "dark" gives the light
    // palette.
    QTest::newRow("capitalised Dark") << u"Dark"_s << false;
}

void TestTheme::theme_names_pick_palettes() {
    QFETCH(QString, name);
    QFETCH(bool, dark);
    // Addresses are compared, so this checks that the shared palette objects themselves are
    // returned and not equal copies.
    QCOMPARE(&palette_for(name), dark ? &dark_palette() : &light_palette());
    palette::set_theme(name);
    // An unknown name is kept and reported as given, although the light palette is used for it.
    QCOMPARE(palette::current_theme(), name);
    QCOMPARE(&palette::current(), dark ? &dark_palette() : &light_palette());
}

void TestTheme::metrics_match_the_deck() {
    // The tile radius of the style sheets is the shared metric.
    QVERIFY(styles::deck_button_root().contains(u"border-radius: 18px"_s));
}

void TestTheme::builders_fill_every_colour_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("builder");
    // One row for each pair of theme and builder, so a failure names both, for example "dark
    // separator" if that is the theme's name.
    for (const QString& theme : {THEME_LIGHT, THEME_DARK}) {
        for (const QString& builder : all_style_builders().keys()) {
            QTest::addRow("%s %s", qPrintable(theme), qPrintable(builder)) << theme << builder;
        }
    }
}

void TestTheme::builders_fill_every_colour() {
    QFETCH(QString, theme);
    QFETCH(QString, builder);
    palette::set_theme(theme);
    // The builder is called after the theme has been set, because it reads the current palette at
    // the moment of the call. The name comes from the same table, so the lookup finds an entry;
    // calling an empty std::function would throw.
    const QString sheet = all_style_builders().value(builder)();
    QVERIFY(!sheet.isEmpty());
    // A placeholder still in the finished sheet means that a colour was never filled in.
    QCOMPARE(placeholder_names(sheet), QStringList());
    QCOMPARE(sheet.count(u'{'), sheet.count(u'}'));
}

// The same builders are called under both themes, so a sheet that was built once and then kept
// would fail in the second half.
void TestTheme::builders_follow_the_current_palette() {
    palette::set_theme(THEME_DARK);
    QVERIFY(styles::root().contains(u"background-color: #000000"_s));
    QVERIFY(styles::tab_button(true).contains(u"border-bottom: 2px solid #8b5cf6"_s));
    QVERIFY(styles::deck_plus_label().contains(u"color: #a78bfa"_s));
    QVERIFY(styles::organize_button(true).contains(u"color: #ffffff"_s));

    palette::set_theme(THEME_LIGHT);
    QVERIFY(styles::root().contains(u"background-color: #f4f4f5"_s));
    QVERIFY(styles::tab_button(true).contains(u"border-bottom: 2px solid #2563eb"_s));
    // Only the active tab is underlined; the inactive one must not have a 2px line even in another
    // colour.
    QVERIFY(!styles::tab_button(false).contains(u"2px"_s));
    QVERIFY(styles::qr_code_frame().contains(u"background-color: #ffffff"_s));
}

void TestTheme::style_sheets_parse_on_their_widgets() {
    // Qt only reports a broken style sheet as a warning when it polishes a widget with it.
    QTest::failOnWarning(QRegularExpression(u"[Ss]tyle ?[Ss]heet"_s));
    // Each pass builds a new dialog, so no sheet or polished state carries over from the builder
    // before it.
    for (const QString& theme : {THEME_LIGHT, THEME_DARK}) {
        palette::set_theme(theme);
        const QMap<QString, StyleBuilder> builders = all_style_builders();
        for (auto builder = builders.cbegin(); builder != builders.cend(); ++builder) {
            QDialog host;
            auto* layout = new QVBoxLayout(&host);
            auto* frame = new QFrame;
            // Rules that select by this object name apply only to a widget that bears it.
            frame->setObjectName(u"DeckButtonRoot"_s);
            auto* label = new QLabel(u"Nuvero"_s);
            auto* button = new QPushButton(u"OK"_s);
            // The casts give the braced list a single element type, which the range-based loop
            // needs.
            for (QWidget* widget : {static_cast<QWidget*>(frame), static_cast<QWidget*>(label),
                                    static_cast<QWidget*>(button)}) {
                layout->addWidget(widget);
                widget->setStyleSheet(builder.value()());
            }
            host.setStyleSheet(builder.value()());
            // The widgets are never shown, so they have to be polished by hand. Without that the
            // sheets might never be parsed and no warning would appear. The grab below then also
            // paints with them.
            host.ensurePolished();
            for (QWidget* widget : host.findChildren<QWidget*>()) widget->ensurePolished();
            host.grab();
        }
    }
}

// The first four lines check the default sizes, the rest an explicit size together with the
// weight. The accent colour is the light one because init() selects the light theme.
void TestTheme::text_builders_take_their_size() {
    QVERIFY(styles::dialog_title().contains(u"font-size: 22px"_s));
    QVERIFY(styles::dialog_text().contains(u"font-size: 14px"_s));
    QVERIFY(styles::dialog_muted_text().contains(u"font-size: 13px"_s));
    QVERIFY(styles::dialog_accent_text().contains(u"font-size: 14px"_s));
    QVERIFY(styles::dialog_title(19).contains(u"font-size: 19px; font-weight: bold"_s));
    QVERIFY(styles::dialog_muted_text(12).contains(u"font-size: 12px; font-weight: normal"_s));
    QVERIFY(styles::dialog_accent_text(30).contains(u"color: #2563eb; font-size: 30px; font-weight: bold"_s));
}

void TestTheme::dialog_style_paints_views_and_buttons() {
    for (const QString& theme : {THEME_LIGHT, THEME_DARK}) {
        palette::set_theme(theme);
        const Palette& colours = palette::current();
        QDialog dialog;
        dialog.setStyleSheet(styles::dialog());
        auto* layout = new QVBoxLayout(&dialog);
        auto* view = new QListView;
        auto* text = new QPlainTextEdit;
        auto* button = new QPushButton;
        // The size keeps the centre well away from the border, and the button has no text, so the
        // pixel read there is plain background.
        button->setFixedSize(120, 40);
        layout->addWidget(view);
        layout->addWidget(text);
        layout->addWidget(button);
        dialog.resize(300, 300);
        dialog.ensurePolished();
        // The layout margin shows the dialog's own background.
        QCOMPARE(dialog.grab().toImage().pixelColor(3, 3), colours.surface);
        // The view's inner area, not only its frame, takes the input background.
        QCOMPARE(centre_colour(view->viewport()), colours.surface_alt);
        // A scrolling widget paints its content on its viewport, so the viewport is grabbed and
        // not the widget around it.
        QCOMPARE(centre_colour(text->viewport()), colours.surface_alt);
        QCOMPARE(centre_colour(button), colours.surface_alt);
    }
}

void TestTheme::deck_tile_paints_its_palette_colour() {
    for (const QString& theme : {THEME_LIGHT, THEME_DARK}) {
        palette::set_theme(theme);
        QFrame tile;
        // Without the object name, rules written for the deck tile would not match this bare frame
        // and it would keep its default colour.
        tile.setObjectName(u"DeckButtonRoot"_s);
        tile.resize(146, 112);
        tile.setStyleSheet(styles::deck_button_root());
        QCOMPARE(centre_colour(&tile), palette::current().deck);
        // Setting a sheet replaces the one before it, so the same frame now shows the drop
        // target's colour alone.
        tile.setStyleSheet(styles::deck_button_drop_target());
        QCOMPARE(centre_colour(&tile), palette::current().deck_pressed);
    }
}

void TestTheme::manager_reads_the_stored_theme_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    QTest::newRow("absent") << ABSENT << u"light"_s << false;
    QTest::newRow("light") << u"light"_s << u"light"_s << false;
    QTest::newRow("dark") << u"dark"_s << u"dark"_s << true;
    QTest::newRow("unknown kept unchanged") << u"solarized"_s << u"solarized"_s << false;
    // Unlike an absent setting, which becomes "light", a stored empty value is kept as the name;
    // both use the light palette.
    QTest::newRow("empty") << QString() << QString() << false;
}

void TestTheme::manager_reads_the_stored_theme() {
    QFETCH(QString, stored);
    QFETCH(QString, name);
    QFETCH(bool, dark);
    // Starting from the opposite palette makes the checks meaningful: if the expected name is
    // "dark" the test begins light, otherwise dark, so a manager that applied nothing would fail.
    palette::set_theme(u"dark"_s == name ? THEME_LIGHT : THEME_DARK);  // start from the other palette
    if (stored != ABSENT) store::set_setting(THEME_SETTING_KEY, stored);

    QWidget window;
    // The window is shown before the manager exists, because the constructor is expected to colour
    // windows that are already visible. Clearing the recorded calls afterwards makes sure that the
    // one found below comes from the constructor.
    window.show();
    title_bars_->clear();
    ThemeManager manager;

    QCOMPARE(manager.get_theme(), name);
    QCOMPARE(&palette::current(), dark ? &dark_palette() : &light_palette());
    QCOMPARE(QApplication::palette().color(QPalette::Window), palette::current().background);
    QCOMPARE(title_bars_->last_dark(window.windowHandle()), std::optional<bool>(dark));
    // Reading writes nothing back.
    QCOMPARE(store::get_setting(THEME_SETTING_KEY), stored == ABSENT ? std::nullopt : std::optional(stored));
}

void TestTheme::manager_switch_applies_to_application_and_persists() {
    ThemeManager manager;
    // Connected before the first switch, so it records exactly what set_theme() emits; the theme
    // name travels as the signal's argument.
    QSignalSpy changed(&manager, &ThemeManager::theme_changed);

    QVERIFY(manager.set_theme(THEME_DARK));
    QCOMPARE(manager.get_theme(), THEME_DARK);
    QCOMPARE(&palette::current(), &dark_palette());
    QCOMPARE(QApplication::palette().color(QPalette::Window), dark_palette().background);
    QCOMPARE(QApplication::palette().color(QPalette::Text), dark_palette().text);
    QCOMPARE(store::get_setting(THEME_SETTING_KEY), std::optional<QString>(THEME_DARK));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), THEME_DARK);

    QVERIFY(manager.set_theme(THEME_LIGHT));
    QCOMPARE(QApplication::palette().color(QPalette::Window), light_palette().background);
    QCOMPARE(store::get_setting(THEME_SETTING_KEY), std::optional<QString>(THEME_LIGHT));

    // A second manager (the next start) picks the stored choice up.
    QVERIFY(manager.set_theme(THEME_DARK));
    // The current palette is put back to light behind the manager's back. The second manager can
    // therefore only arrive at dark by reading the stored setting.
    palette::set_theme(THEME_LIGHT);
    ThemeManager next_start;
    QCOMPARE(next_start.get_theme(), THEME_DARK);
}

void TestTheme::manager_keeps_theme_when_store_refuses() {
    ThemeManager manager;
    // The trigger lets SQLite itself refuse the write, so the real error path is taken. It fires
    // on INSERT, which is what the first write of a setting does in a new database. It lives in
    // this test's database and disappears with the folder.
    store::connect().exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON settings "
        "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    QSignalSpy changed(&manager, &ThemeManager::theme_changed);

    // The return value tells only whether the choice was stored. The switch still takes effect for
    // this run: palette, application colours and signal all follow it, and just the setting stays
    // absent.
    QVERIFY(!manager.set_theme(THEME_DARK));
    QCOMPARE(manager.get_theme(), THEME_DARK);
    QCOMPARE(QApplication::palette().color(QPalette::Window), dark_palette().background);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(store::get_setting(THEME_SETTING_KEY), std::nullopt);
}

void TestTheme::manager_starts_light_when_store_unreadable() {
    // Starting dark shows that the manager actively falls back to light. With the table gone,
    // reading the setting fails, and the constructor must cope with that without letting the error
    // out.
    palette::set_theme(THEME_DARK);
    store::connect().exec("DROP TABLE settings");
    ThemeManager manager;
    QCOMPARE(manager.get_theme(), THEME_LIGHT);
    QCOMPARE(&palette::current(), &light_palette());
}

void TestTheme::title_bar_follows_theme() {
    QWidget window;
    auto* child = new QPushButton(&window);
    window.show();

    palette::set_theme(THEME_DARK);
    apply_dark_title_bar(child);  // a child colours its window
    QCOMPARE(title_bars_->calls().size(), 1);
    QCOMPARE(title_bars_->calls().at(0).window, window.windowHandle());
    QCOMPARE(title_bars_->calls().at(0).dark, true);

    palette::set_theme(u"anything else"_s);
    // With an unknown theme name the bar is explicitly set to light, not left as it was after the
    // dark call above.
    apply_dark_title_bar(&window);
    QCOMPARE(title_bars_->last_dark(window.windowHandle()), std::optional<bool>(false));

    // A window not shown yet gets its native window created and coloured before it appears.
    QWidget hidden;
    // A widget that was never shown has no native window and its windowHandle() is null, so the
    // call has to create one first.
    apply_dark_title_bar(&hidden);
    QVERIFY(hidden.windowHandle() != nullptr);
    QCOMPARE(title_bars_->last_dark(hidden.windowHandle()), std::optional<bool>(false));

    apply_dark_title_bar(nullptr);
    // The three calls are those for the child, the window and the hidden widget; the null pointer
    // adds none.
    QCOMPARE(title_bars_->calls().size(), 3);
}

void TestTheme::switching_recolours_visible_windows_only() {
    ThemeManager manager;
    QWidget main_window;
    main_window.show();
    QWidget hidden_window;
    // winId() creates the native window without showing it. The hidden window thus has a handle
    // that could be coloured, and finding no call for it means that it was left out for being
    // hidden.
    hidden_window.winId();
    title_bars_->clear();

    manager.set_theme(THEME_DARK);
    QCOMPARE(title_bars_->last_dark(main_window.windowHandle()), std::optional<bool>(true));
    QCOMPARE(title_bars_->last_dark(hidden_window.windowHandle()), std::nullopt);

    manager.set_theme(THEME_LIGHT);
    QCOMPARE(title_bars_->last_dark(main_window.windowHandle()), std::optional<bool>(false));
}

void TestTheme::title_bar_without_installed_backend_is_harmless() {
    // Replaces the backend installed by init() with none. Both the direct call and the theme
    // switch must then do nothing to title bars, and the old backend, still held by the test, must
    // receive no calls.
    install_title_bar_theme(nullptr);
    QWidget window;
    window.show();
    apply_dark_title_bar(&window);
    ThemeManager manager;
    QVERIFY(manager.set_theme(THEME_DARK));
    QVERIFY(title_bars_->calls().isEmpty());
}

void TestTheme::title_bar_repeats_and_survives_deletion() {
    palette::set_theme(THEME_DARK);
    auto* box = new QWidget;
    box->show();
    const QWindow* handle = box->windowHandle();
    title_bars_->clear();
    apply_dark_title_bar_repeatedly(box, MESSAGE_BOX_TITLE_BAR_DELAY_MS);
    // The first pass happens at once, inside the call; two more follow from timers, which makes 3
    // in the end.
    QCOMPARE(title_bars_->calls().size(), 1);
    QTRY_COMPARE(title_bars_->calls().size(), 3);
    for (const auto& call : title_bars_->calls()) {
        QCOMPARE(call.window, handle);
        QVERIFY(call.dark);
    }

    // Closed before the later passes: they are dropped.
    title_bars_->clear();
    // The immediate pass is recorded while the widget still exists. The delete right after it
    // happens before the event loop can run the timers, so later passes would meet a deleted
    // widget if they were not dropped.
    apply_dark_title_bar_repeatedly(box, FILE_DIALOG_TITLE_BAR_DELAY_MS);
    delete box;
    bool later_passes_due = false;
    // The event loop has to keep running for the later passes to have their chance; checking the
    // count straight away would prove nothing. The flag is captured by reference and stays alive
    // while the wait below runs.
    QTimer::singleShot(FILE_DIALOG_TITLE_BAR_DELAY_MS * 2, this,
                       [&later_passes_due] { later_passes_due = true; });
    QTRY_VERIFY(later_passes_due);
    QCOMPARE(title_bars_->calls().size(), 1);
}

void TestTheme::title_bar_applied_when_shown() {
    palette::set_theme(THEME_DARK);
    QDialog dialog;
    // Only arranges the colouring; nothing is recorded until the dialog is shown.
    apply_dark_title_bar_when_shown(&dialog);
    QVERIFY(title_bars_->calls().isEmpty());
    dialog.show();
    QCOMPARE(title_bars_->last_dark(dialog.windowHandle()), std::optional<bool>(true));
    dialog.hide();
    // Changed while the dialog is hidden, so the second show has to colour it again with the theme
    // of that moment. A colour remembered from the first show would give true here.
    palette::set_theme(THEME_LIGHT);
    dialog.show();
    QCOMPARE(title_bars_->last_dark(dialog.windowHandle()), std::optional<bool>(false));
}

void TestTheme::app_icon_from_file_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("loads");
    QTest::newRow("icon file") << u"ico"_s << true;
    QTest::newRow("missing file") << ABSENT << false;
    // "ico" and "folder" are instructions to the test, and ABSENT creates nothing. Any other
    // content is written to the file as it stands, so this row gives a file holding the word
    // "text" and the next one a file of 0 bytes.
    QTest::newRow("not an image") << u"text"_s << false;
    QTest::newRow("empty file") << QString() << false;
    QTest::newRow("a folder with the name") << u"folder"_s << false;
}

void TestTheme::app_icon_from_file() {
    QFETCH(QString, content);
    QFETCH(bool, loads);
    const QString file = home_->filePath(u"nuvero_studio.ico"_s);
    if (content == u"ico"_s) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(file, "ICO"));
    } else if (content == u"folder"_s) {
        // The path exists but is a directory, so a mere check for existence would not be enough to
        // reject it.
        QVERIFY(QDir().mkpath(file));
    } else if (content != ABSENT) {
        QFile writer(file);
        QVERIFY(writer.open(QIODevice::WriteOnly));
        // The file is flushed and closed when writer goes out of scope at the end of this block,
        // before the icon is loaded.
        writer.write(content.toUtf8());
    }
    const QIcon icon = load_app_icon_from(file);
    QCOMPARE(icon.isNull(), !loads);
    // The image is one solid blue, so its middle pixel proves that the picture itself was read and
    // not just that some icon came back.
    if (loads) QCOMPARE(icon.pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::blue));
}

void TestTheme::app_icon_is_not_applied_when_missing() {
    // Without an icon file next to the program, windows and the tray get the compiled-in Studio icon.
    QVERIFY(windows_app_icon_file().endsWith(u"/branding/app_icon/windows/nuvero_studio.ico"_s));
    // An installed file would take the place of the compiled-in icon, and the size and pixel
    // checks below describe the compiled-in one.
    if (QFileInfo::exists(windows_app_icon_file())) QSKIP("an icon is installed next to this build");
    QWidget window;
    apply_app_icon(&window);
    const QIcon icon = window.windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.cacheKey(), window.windowIcon().cacheKey());
    for (const int size : {16, 22, 32, 48, 64, 128, 256}) {
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
    }
    QVERIFY(!load_app_icon().isNull());
    // The drawing is the packaged SVG's: transparent around the phone, its indigo body, its dark screen.
    const QImage drawn = builtin_app_icon().pixmap(128, 128).toImage();
    QCOMPARE(drawn.size(), QSize(128, 128));
    // The three samples lie on one row, going in from the left edge: x = 4 is outside the phone, x
    // = 32 on its body and x = 38 already on the screen. The body is tested by range, opaque and
    // clearly more blue than red, while the screen must match exactly.
    QCOMPARE(drawn.pixelColor(4, 64).alpha(), 0);
    const QColor body = drawn.pixelColor(32, 64);
    QVERIFY2(body.alpha() == 255 && body.blue() > 150 && body.blue() > body.red() + 40,
             qPrintable(body.name()));
    QCOMPARE(drawn.pixelColor(38, 64), QColor(u"#111827"_s));
    // There is nothing to compare here; the call must simply return when given no window.
    apply_app_icon(nullptr);
}

namespace {

// How many pixels of `image` are close to `colour`.
int pixels_near(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Each channel may differ by at most 39, which also accepts slightly blended pixels.
            // Against #dc2626, that is (220, 38, 38), a pixel of (200, 60, 60) is off by 20, 22
            // and 22 and counts, while (180, 38, 38) is off by 40 and does not.
            if (std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40 &&
                std::abs(pixel.blue() - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}

}  // namespace

void TestTheme::status_marks_are_drawn_in_colour_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("mark");  // invalid: no mark is drawn
    QTest::addColumn<QColor>("ink");   // a second colour inside the mark, when it has one
    QTest::newRow("no phone") << u"🔴 Nenhum celular conectado"_s << QColor(u"#dc2626"_s) << QColor();
    QTest::newRow("phones") << u"🟢 3 phones connected"_s << QColor(u"#16a34a"_s) << QColor();
    // This green and that of the row for phones are only 12, 34 and 20 apart, within the tolerance
    // of pixels_near(), so the white inside is what sets this mark apart.
    QTest::newRow("paired") << u"✅ 1 celular conectado"_s << QColor(u"#22c55e"_s) << QColor(Qt::white);
    QTest::newRow("warning") << u"⚠️ Porta 8765 em uso"_s << QColor(u"#f59e0b"_s) << QColor();
    QTest::newRow("plain text") << u"Aguardando conexão do celular..."_s << QColor() << QColor();
}

// Draws the label for real and counts coloured pixels. The last check cuts two UTF-16 units off
// the text: the circles are a surrogate pair, the warning sign is followed by a variation
// selector, and the tick is one unit plus the space. trimmed() removes a space that is left, so
// what remains is the wording alone.
void TestTheme::status_marks_are_drawn_in_colour() {
    QFETCH(QString, text);
    QFETCH(QColor, mark);
    QFETCH(QColor, ink);
    QWidget page;
    // A black page gives every row the same ground, far from the mark colours being counted.
    page.setStyleSheet(u"QWidget { background-color: #000000; }"_s);
    auto* layout = new QVBoxLayout(&page);
    auto* label = new MarkedLabel(text, &page);
    label->setStyleSheet(styles::status_text());
    layout->addWidget(label);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The mark is painted by the label, but text() must still return the original string with the
    // symbol in it.
    QCOMPARE(label->text(), text);  // read out and compared whole
    const QImage drawn = label->grab().toImage();
    // The expected side of the mark is 80 percent of the line height, in whole pixels. A height of
    // 20 gives 16, and the fill check below then asks for more than 16 * 16 / 3 = 85 pixels; a
    // full circle of that width has about 200.
    const int mark_side = label->fontMetrics().height() * 8 / 10;
    if (!mark.isValid()) {
        QCOMPARE(leading_status_mark(text), StatusMark::None);
        // Text without a mark must not contain a single pixel near one of the mark colours.
        for (const char* colour : {"#dc2626", "#16a34a", "#22c55e", "#f59e0b"})
            QCOMPARE(pixels_near(drawn, QColor(QLatin1String(colour))), 0);
        return;
    }
    QVERIFY(leading_status_mark(text) != StatusMark::None);
    // A filled shape about as large as the text line: far more than an outline or a glyph's box.
    QVERIFY2(pixels_near(drawn, mark) > mark_side * mark_side / 3,
             qPrintable(QString::number(pixels_near(drawn, mark))));
    // Only the strip with the mark and 4 more pixels is searched, so that light letters further
    // right are not taken for the white inside the mark.
    if (ink.isValid()) QVERIFY(pixels_near(drawn.copy(0, 0, mark_side + 4, drawn.height()), ink) > 0);
    // The rest of the text follows the mark and fits the label.
    QVERIFY(label->sizeHint().width() >=
            label->fontMetrics().horizontalAdvance(text.mid(2).trimmed()) + mark_side);
}

QTEST_MAIN(TestTheme)
#include "test_theme.moc"
