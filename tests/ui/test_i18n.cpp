// The translation table, the language resolution with its write-back, placeholders and `t`.

#include "shell/paths.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/settings.h"
#include "store/store_error.h"
#include "ui/i18n/language.h"
#include "ui/i18n/placeholders.h"
#include "ui/i18n/system_locale.h"
#include "ui/i18n/translate.h"
#include "ui/i18n/translation_table.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// Written in test tables for "no value at all" (no stored row, no readable system locale).
const QString ABSENT = u"<absent>"_s;

// Turns the table marker into an empty optional. An empty QString stays a present value, so rows
// can tell a stored empty text from no stored row at all.
std::optional<QString> optional_text(const QString& value) {
    if (value == ABSENT) return std::nullopt;
    return value;
}

// Every key the Studio's windows ask for.
const QStringList EXPECTED_KEYS = {
    u"settings.language"_s,
    u"settings.language.pt_br"_s,
    u"settings.language.en"_s,
    u"settings.title"_s,
    u"settings.theme"_s,
    u"settings.theme.light"_s,
    u"settings.theme.dark_oled"_s,
    u"settings.theme.dark_oled_help"_s,
    u"settings.about"_s,
    u"about.title"_s,
    u"about.version"_s,
    u"privacy.title"_s,
    u"privacy.analytics.label"_s,
    u"privacy.analytics.help"_s,
    u"common.close"_s,
    u"common.cancel"_s,
    u"common.retry"_s,
    u"common.ok_understood"_s,
    u"common.done"_s,
    u"common.select"_s,
    u"common.save"_s,
    u"common.choose"_s,
    u"common.clear"_s,
    u"common.test"_s,
    u"common.not_available_yet"_s,
    u"studio.organize"_s,
    u"studio.finish"_s,
    u"studio.account"_s,
    u"studio.qr_code"_s,
    u"connection.none"_s,
    u"connection.one"_s,
    u"connection.many"_s,
    u"connection.port_in_use"_s,
    u"connection.icon_port_in_use"_s,
    u"connection.server_unavailable"_s,
    u"button.configure"_s,
    u"button.edit"_s,
    u"button.clear"_s,
    u"button.empty"_s,
    u"button.generic"_s,
    u"button.current_actions"_s,
    u"button.change_icon"_s,
    u"button.restore_icon"_s,
    u"button.save_name"_s,
    u"button.name"_s,
    u"button.auto_name"_s,
    u"button.appearance"_s,
    u"button.name_section"_s,
    u"button.current_state"_s,
    u"button.choose_action"_s,
    u"button.what_should_do"_s,
    u"button.subtitle"_s,
    u"button.current_type"_s,
    u"button.no_action"_s,
    u"button.summary_name"_s,
    u"button.action.open_program"_s,
    u"button.action.installed_app"_s,
    u"button.action.open_folder"_s,
    u"button.action.open_file"_s,
    u"button.action.open_url"_s,
    u"button.action.insert_text"_s,
    u"button.action.keyboard_shortcut"_s,
    u"button.action.record_shortcut"_s,
    u"button.action.system"_s,
    u"button.action.media_control"_s,
    u"button.action.audio_output"_s,
    u"button.detail.destination"_s,
    u"button.detail.file"_s,
    u"button.detail.site"_s,
    u"button.detail.text"_s,
    u"button.detail.shortcut"_s,
    u"button.detail.action"_s,
    u"button.detail.command"_s,
    u"button.detail.device"_s,
    u"button.clear.title"_s,
    u"button.clear.question"_s,
    u"button.clear.help"_s,
    u"button.icon.invalid"_s,
    u"file_dialog.choose_icon"_s,
    u"file_dialog.images"_s,
    u"file_dialog.png"_s,
    u"file_dialog.jpeg"_s,
    u"file_dialog.webp"_s,
    u"file_dialog.bitmap"_s,
    u"file_dialog.icon"_s,
    u"file_dialog.choose_program"_s,
    u"file_dialog.shortcuts_programs"_s,
    u"file_dialog.shortcuts"_s,
    u"file_dialog.programs"_s,
    u"file_dialog.all_files"_s,
    u"file_dialog.program_or_shortcut"_s,
    u"file_dialog.choose_folder"_s,
    u"file_dialog.choose_file"_s,
    u"file_dialog.documents"_s,
    u"file_dialog.image_files"_s,
    u"url.title"_s,
    u"url.prompt"_s,
    u"url.placeholder"_s,
    u"system.title"_s,
    u"system.help"_s,
    u"system.lock"_s,
    u"system.logoff"_s,
    u"system.shutdown"_s,
    u"system.logoff.question"_s,
    u"system.shutdown.question"_s,
    u"system.warning_unsaved"_s,
    u"system.shutdown.confirm"_s,
    u"insert_text.title"_s,
    u"insert_text.label"_s,
    u"insert_text.placeholder"_s,
    u"insert_text.counter"_s,
    u"insert_text.test_title"_s,
    u"insert_text.test_area"_s,
    u"insert_text.test_placeholder"_s,
    u"media.title"_s,
    u"media.choose_command"_s,
    u"media.play_pause"_s,
    u"media.next_track"_s,
    u"media.previous_track"_s,
    u"media.stop"_s,
    u"media.volume_up"_s,
    u"media.volume_down"_s,
    u"media.mute"_s,
    u"media.custom_volume"_s,
    u"media.custom_volume_title"_s,
    u"media.custom_volume_prompt"_s,
    u"media.audio_output"_s,
    u"audio_output.title"_s,
    u"audio_output.error"_s,
    u"audio_output.none"_s,
    u"audio_output.choose"_s,
    u"audio_output.default"_s,
    u"shortcut.title"_s,
    u"shortcut.virtual_hint"_s,
    u"shortcut.sequence"_s,
    u"shortcut.add_delay"_s,
    u"shortcut.combine_previous"_s,
    u"shortcut.combine_with"_s,
    u"shortcut.delete"_s,
    u"shortcut.move_left"_s,
    u"shortcut.move_right"_s,
    u"shortcut.delay"_s,
    u"shortcut.quick_delay"_s,
    u"shortcut.custom_delay"_s,
    u"shortcut.remove_last"_s,
    u"shortcut.clear"_s,
    u"shortcut.test"_s,
    u"shortcut.test_done"_s,
    u"shortcut.test_failed"_s,
    u"shortcut.modifier_hint"_s,
    u"shortcut.step_added"_s,
    u"shortcut.combined_step"_s,
    u"shortcut.combine_hint"_s,
    u"shortcut.combine_unavailable"_s,
    u"shortcut.save_macro"_s,
    u"shortcut.macro_empty"_s,
    u"shortcut.invalid_key"_s,
    u"shortcut.too_many_keys"_s,
    u"shortcut.configured_steps"_s,
    u"shortcut.no_steps"_s,
    u"shortcut.step_accessible"_s,
    u"shortcut.keypad"_s,
    u"installed_app.title"_s,
    u"installed_app.search"_s,
    u"installed_app.loading"_s,
    u"installed_app.load_error"_s,
    u"installed_app.none"_s,
    u"installed_app.found"_s,
    u"installed_app.no_match"_s,
    u"installed_app.shown"_s,
    u"panel.rename"_s,
    u"panel.delete"_s,
    u"panel.delete_only_panel"_s,
    u"panel.limit_reached"_s,
    u"panel.empty"_s,
    u"panel.templates"_s,
    u"panel.templates.subtitle"_s,
    u"panel.template.create"_s,
    u"panel.template.create_error"_s,
    u"panel.template.system.name"_s,
    u"panel.template.system.description"_s,
    u"panel.template.multimedia.name"_s,
    u"panel.template.multimedia.description"_s,
    u"panel.template.obs_stream.name"_s,
    u"panel.template.obs_stream.description"_s,
    u"login.google"_s,
    u"login.google_account"_s,
    u"login.not_signed_in"_s,
    u"login.cancelled.title"_s,
    u"login.cancelled.message"_s,
    u"account.sign_out"_s,
    u"account.backup"_s,
    u"account.restore"_s,
    u"welcome.title"_s,
    u"welcome.window"_s,
    u"welcome.qr_help"_s,
    u"welcome.open_qr"_s,
    u"obs.title"_s,
    u"obs.connect_title"_s,
    u"obs.connection_steps"_s,
    u"obs.port"_s,
    u"obs.password"_s,
    u"obs.password_placeholder"_s,
    u"obs.read_installed"_s,
    u"obs.read_installed.done"_s,
    u"obs.read_installed.disabled"_s,
    u"obs.read_installed.none"_s,
    u"obs.connect_button"_s,
    u"obs.change_connection"_s,
    u"obs.select_action"_s,
    u"obs.action_label"_s,
    u"obs.action.toggle_stream"_s,
    u"obs.action.toggle_record"_s,
    u"obs.action.toggle_record_pause"_s,
    u"obs.action.switch_scene"_s,
    u"obs.action.toggle_input_mute"_s,
    u"obs.action.toggle_source_visibility"_s,
    u"obs.select_scene"_s,
    u"obs.select_input"_s,
    u"obs.select_source"_s,
    u"obs.missing_selection"_s,
    u"obs.panel.configure_title"_s,
    u"obs.panel.configure_help"_s,
    u"obs.panel.scenes_section"_s,
    u"obs.panel.scenes_all_buttons"_s,
    u"obs.panel.scenes_found"_s,
    u"obs.panel.input_button"_s,
    u"obs.panel.source_scene"_s,
    u"obs.panel.source_button"_s,
    u"obs.panel.no_scenes"_s,
    u"obs.panel.no_inputs"_s,
    u"obs.panel.no_sources"_s,
    u"obs.error.not_found"_s,
    u"obs.error.not_found_help"_s,
    u"obs.error.not_accessible"_s,
    u"obs.error.not_accessible_help"_s,
    u"obs.error.authentication"_s,
    u"obs.error.authentication_help"_s,
    u"obs.saved_password_rejected"_s,
    u"obs.error.incompatible"_s,
    u"obs.error.incompatible_help"_s,
    u"obs.error.generic"_s,
    u"obs.error.generic_help"_s,
    // Backup to a file and restore from one.
    u"studio.backup_menu"_s,
    u"studio.backup_menu_help"_s,
    u"backup.export_file"_s,
    u"backup.import_file"_s,
    u"backup.file_filter"_s,
    // Accessible names and hints of the deck grid and the tab bar's controls.
    u"button.grid"_s,
    u"button.organize_hint"_s,
    u"panel.tabs"_s,
    u"panel.previous_page"_s,
    u"panel.next_page"_s,
    u"panel.add"_s,
    // The paired phones of the settings panel.
    u"settings.paired_phones"_s,
    u"settings.paired_phones.none"_s,
    u"settings.paired_phones.unnamed"_s,
    u"settings.paired_phones.connected"_s,
    u"settings.paired_phones.disconnected"_s,
    u"settings.paired_phones.paired_at"_s,
    u"settings.paired_phones.last_seen"_s,
    u"settings.paired_phones.never_seen"_s,
    u"settings.paired_phones.remove"_s,
    u"settings.paired_phones.remove_name"_s,
    u"settings.paired_phones.remove_title"_s,
    u"settings.paired_phones.remove_question"_s,
    u"settings.paired_phones.remove_error"_s,
    // Why a Wayland desktop asks for the keyboard.
    u"keyboard_permission.title"_s,
    u"keyboard_permission.text"_s,
};

// "port": the port another program holds; "time": when a phone paired or was last seen.
const QSet<QString> ALLOWED_PLACEHOLDERS = {u"version"_s, u"count"_s,  u"name"_s, u"limit"_s,
                                            u"target"_s,  u"scenes"_s, u"port"_s, u"time"_s};

// Counts the writes to the settings table, so a test can tell a write-back from a plain read.
void start_counting_setting_writes() {
    // The table and triggers go into the database itself and are not TEMP, so writes made through
    // other connections are logged too. Call this after any preparing set_setting, or that write
    // is counted as well.
    store::Connection connection = store::connect();
    connection.exec("CREATE TABLE setting_writes (key TEXT)");
    connection.exec(
        "CREATE TRIGGER count_insert AFTER INSERT ON settings "
        "BEGIN INSERT INTO setting_writes VALUES (new.key); END");
    // Overwriting a row can surface as an update and not as an insert, so without this second
    // trigger replacing auto by en could go unnoticed.
    connection.exec(
        "CREATE TRIGGER count_update AFTER UPDATE ON settings "
        "BEGIN INSERT INTO setting_writes VALUES (new.key); END");
}

qint64 setting_write_count() {
    store::Connection connection = store::connect();
    store::Statement query = connection.prepare("SELECT COUNT(*) FROM setting_writes");
    // COUNT(*) yields a row even for an empty log, giving 0. The -1 stands for a step without a
    // row and matches neither 0 nor 1, the counts the tests expect.
    return query.step() ? query.integer(0) : -1;
}

}  // namespace

// Runs the text lookup against a throwaway data directory and a faked system locale. The pure
// parts (normalize_language, resolve_language, fill_placeholders and the table parser) are fed
// rows of input. The stateful part follows one path: get_language_preference reads the setting,
// falls back to the locale reader and stores the outcome, and t uses the resulting language to
// pick and fill a text. The application's own table is then checked key by key, and broken JSON is
// fed to the parser last.
class TestI18n : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init and cleanup around every data row, not once per test, so rows share no
    // stored setting.
    void init();
    void cleanup();

    // A slot ending in _data supplies the rows for the slot with the same name without the suffix;
    // renaming one without the other breaks the link.
    void normalize_language_is_exact_data();
    void normalize_language_is_exact();
    void portuguese_locales_data();
    void portuguese_locales();
    void resolve_language_data();
    void resolve_language();

    void preference_resolves_and_writes_back_only_when_different_data();
    void preference_resolves_and_writes_back_only_when_different();
    void first_lookup_fixes_the_system_language();
    void set_language_preference_stores_supported_values_only_data();
    void set_language_preference_stores_supported_values_only();
    void language_change_reaches_the_next_text();
    void unreadable_store_follows_the_system_locale();
    void store_errors_reach_callers_of_the_preference_functions();

    void placeholders_data();
    void placeholders();
    void placeholder_names_in_order();
    void t_fills_fields_only_when_given_data();
    void t_fills_fields_only_when_given();
    void missing_key_shows_the_key();
    void lookup_falls_back_to_english_then_key_data();
    void lookup_falls_back_to_english_then_key();

    void table_holds_exactly_the_expected_keys();
    void every_key_has_both_languages_with_matching_placeholders();
    void texts_are_byte_exact_data();
    void texts_are_byte_exact();
    void damaged_table_json_is_reported_not_fatal_data();
    void damaged_table_json_is_reported_not_fatal();

private:
    void use_system_locale(const std::optional<QString>& locale);

    // Owns the data directory of the current test; resetting it deletes the directory with the
    // database in it.
    std::unique_ptr<QTemporaryDir> home_;
};

void TestI18n::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    // The variable has to point at the temporary directory before init_database runs, so that the
    // tables are created there and not in the user's own data.
    qputenv(shell::DATA_HOME_ENV_VAR, home_->path().toUtf8());
    store::init_database();
    use_system_locale(u"en_US"_s);
}

void TestI18n::cleanup() {
    // An empty function removes the fake reader, which would otherwise stay in force beyond the
    // test that set it.
    set_system_locale_reader({});
    home_.reset();
}

void TestI18n::use_system_locale(const std::optional<QString>& locale) {
    // Captured by value because the reader is called after the argument is gone. An empty optional
    // plays a system whose locale cannot be read.
    set_system_locale_reader([locale] { return locale; });
}

// Only the exact spellings pt-BR and en come back. The other rows, near misses such as pt-br or a
// padded en among them, become no value, which leaves the decision to the system locale.
void TestI18n::normalize_language_is_exact_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pt-BR") << u"pt-BR"_s << u"pt-BR"_s;
    QTest::newRow("en") << u"en"_s << u"en"_s;
    QTest::newRow("absent") << ABSENT << ABSENT;
    QTest::newRow("legacy auto") << u"auto"_s << ABSENT;
    QTest::newRow("empty") << QString() << ABSENT;
    QTest::newRow("pt") << u"pt"_s << ABSENT;
    QTest::newRow("en-US") << u"en-US"_s << ABSENT;
    QTest::newRow("lower case pt-br") << u"pt-br"_s << ABSENT;
    QTest::newRow("upper case EN") << u"EN"_s << ABSENT;
    QTest::newRow("padded") << u" en "_s << ABSENT;
}

void TestI18n::normalize_language_is_exact() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(normalize_language(optional_text(value)), optional_text(expected));
}

void TestI18n::portuguese_locales_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("portuguese");
    QTest::newRow("pt_BR") << u"pt_BR"_s << true;
    QTest::newRow("pt-BR") << u"pt-BR"_s << true;
    QTest::newRow("pt-PT") << u"pt-PT"_s << true;
    QTest::newRow("pt") << u"pt"_s << true;
    // Unlike a stored preference, a locale is accepted in mixed case and with spaces around it, so
    // this row counts as Portuguese while normalize_language rejects such spellings.
    QTest::newRow("upper case, padded") << u"  PT_br "_s << true;
    QTest::newRow("en_US") << u"en_US"_s << false;
    QTest::newRow("es_ES") << u"es_ES"_s << false;
    QTest::newRow("C") << u"C"_s << false;
    QTest::newRow("empty") << QString() << false;
    // Portuguese must be the language part at the start. A plain search for pt would take en_PT,
    // English in Portugal, for Portuguese.
    QTest::newRow("pt later in the name") << u"en_PT"_s << false;
}

void TestI18n::portuguese_locales() {
    QFETCH(QString, locale);
    QFETCH(bool, portuguese);
    QCOMPARE(is_portuguese_locale(locale), portuguese);
    QCOMPARE(detect_system_language(locale), portuguese ? LANGUAGE_PT_BR : LANGUAGE_EN);
}

// Rows come in three groups: a supported saved choice beats the locale, no choice follows the
// locale, and an unsupported saved value is treated like no choice.
void TestI18n::resolve_language_data() {
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("system_locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("choice pt-BR on English system") << u"pt-BR"_s << u"en_US"_s << u"pt-BR"_s;
    QTest::newRow("choice en on Portuguese system") << u"en"_s << u"pt_BR"_s << u"en"_s;
    QTest::newRow("no choice, Brazilian system") << ABSENT << u"pt_BR"_s << u"pt-BR"_s;
    QTest::newRow("no choice, Portuguese system") << ABSENT << u"pt-PT"_s << u"pt-BR"_s;
    QTest::newRow("no choice, English system") << ABSENT << u"en_GB"_s << u"en"_s;
    QTest::newRow("no choice, no locale") << ABSENT << ABSENT << u"en"_s;
    QTest::newRow("auto, Portuguese system") << u"auto"_s << u"pt_BR"_s << u"pt-BR"_s;
    QTest::newRow("auto, English system") << u"auto"_s << u"en_US"_s << u"en"_s;
    QTest::newRow("empty, Portuguese system") << QString() << u"pt_BR"_s << u"pt-BR"_s;
    QTest::newRow("garbage, Portuguese system") << u"klingon"_s << u"pt_BR"_s << u"pt-BR"_s;
    // The English locale makes this row meaningful: if case were ignored, PT-BR would win and the
    // result would be pt-BR.
    QTest::newRow("wrong case counts as none") << u"PT-BR"_s << u"en_US"_s << u"en"_s;
    QTest::newRow("region variant counts as none") << u"en-US"_s << u"pt_BR"_s << u"pt-BR"_s;
}

void TestI18n::resolve_language() {
    QFETCH(QString, saved);
    QFETCH(QString, system_locale);
    QFETCH(QString, expected);
    // The ui:: is required. This slot has the same name and takes no arguments, so an unqualified
    // call would find the member and fail to compile.
    QCOMPARE(ui::resolve_language(optional_text(saved), optional_text(system_locale)), expected);
}

// The written column says whether reading the preference must store something. It is true where
// the stored value differs from the resolved one, a missing row included, and false for the two
// supported values, even if the system speaks the other language.
void TestI18n::preference_resolves_and_writes_back_only_when_different_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("system_locale");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("written");
    QTest::newRow("fresh store, Portuguese system") << ABSENT << u"pt_BR"_s << u"pt-BR"_s << true;
    QTest::newRow("fresh store, English system") << ABSENT << u"en_US"_s << u"en"_s << true;
    QTest::newRow("fresh store, no locale") << ABSENT << ABSENT << u"en"_s << true;
    QTest::newRow("legacy auto, English system") << u"auto"_s << u"en_US"_s << u"en"_s << true;
    QTest::newRow("legacy auto, Portuguese system") << u"auto"_s << u"pt_PT"_s << u"pt-BR"_s << true;
    QTest::newRow("empty text") << QString() << u"pt_BR"_s << u"pt-BR"_s << true;
    QTest::newRow("garbage") << u"fr"_s << u"en_US"_s << u"en"_s << true;
    QTest::newRow("stored pt-BR") << u"pt-BR"_s << u"en_US"_s << u"pt-BR"_s << false;
    QTest::newRow("stored en") << u"en"_s << u"pt_BR"_s << u"en"_s << false;
}

void TestI18n::preference_resolves_and_writes_back_only_when_different() {
    QFETCH(QString, stored);
    QFETCH(QString, system_locale);
    QFETCH(QString, expected);
    QFETCH(bool, written);
    // Prepared before the triggers exist, so this write does not show up in the count. With ABSENT
    // nothing is stored and the read starts from a new database.
    if (stored != ABSENT) store::set_setting(LANGUAGE_SETTING_KEY, stored);
    use_system_locale(optional_text(system_locale));
    start_counting_setting_writes();

    QCOMPARE(get_language_preference(), expected);
    QCOMPARE(store::get_setting(LANGUAGE_SETTING_KEY), std::optional<QString>(expected));
    QCOMPARE(setting_write_count(), written ? 1 : 0);

    // From now on the stored value is a choice: reading again writes nothing.
    QCOMPARE(current_language(), expected);
    // The expected number is the same as before, so the second read may add nothing: 1 stays 1
    // after a write-back and 0 stays 0.
    QCOMPARE(setting_write_count(), written ? 1 : 0);
}

void TestI18n::first_lookup_fixes_the_system_language() {
    use_system_locale(u"pt_BR"_s);
    // No language has been chosen yet, so this lookup itself takes Portuguese from the locale and
    // stores it, as the next check shows.
    QCOMPARE(t(u"common.close"_s), u"Fechar"_s);
    QCOMPARE(store::get_setting(LANGUAGE_SETTING_KEY), std::optional<QString>(u"pt-BR"_s));

    use_system_locale(u"en_US"_s);
    // The locale now says English, but the stored pt-BR counts as a choice and wins. Without the
    // write-back the text would follow the system to English.
    QCOMPARE(t(u"common.close"_s), u"Fechar"_s);
    QCOMPARE(current_language(), u"pt-BR"_s);
}

// The choice column is passed in, the stored column is what must be returned and saved.
// Unsupported values such as es, auto or an empty text are turned into en rather than kept or
// refused.
void TestI18n::set_language_preference_stores_supported_values_only_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("stored");
    QTest::newRow("pt-BR") << u"pt-BR"_s << u"pt-BR"_s;
    QTest::newRow("en") << u"en"_s << u"en"_s;
    QTest::newRow("es") << u"es"_s << u"en"_s;
    QTest::newRow("auto") << u"auto"_s << u"en"_s;
    QTest::newRow("empty") << QString() << u"en"_s;
    QTest::newRow("lower case pt-br") << u"pt-br"_s << u"en"_s;
}

void TestI18n::set_language_preference_stores_supported_values_only() {
    QFETCH(QString, choice);
    QFETCH(QString, stored);
    // The Portuguese locale separates two kinds of fallback: an unsupported choice must end as en
    // here, whereas an unsupported value found in the store would resolve to pt-BR on this system.
    use_system_locale(u"pt_BR"_s);
    QCOMPARE(set_language_preference(choice), stored);
    QCOMPARE(store::get_setting(LANGUAGE_SETTING_KEY), std::optional<QString>(stored));
    QCOMPARE(current_language(), stored);
}

void TestI18n::language_change_reaches_the_next_text() {
    set_language_preference(LANGUAGE_EN);
    QCOMPARE(t(u"studio.organize"_s), u"Organize"_s);
    set_language_preference(LANGUAGE_PT_BR);
    QCOMPARE(t(u"studio.organize"_s), u"Organizar"_s);
    // Another writer of the setting (a second window, a restore) is seen as well: nothing is cached.
    store::set_setting(LANGUAGE_SETTING_KEY, LANGUAGE_EN);
    QCOMPARE(t(u"studio.organize"_s), u"Organize"_s);
}

void TestI18n::unreadable_store_follows_the_system_locale() {
    // Stored choice and locale are set to disagree, so the answer reveals its source: en could
    // only come from the store, pt-BR from the locale.
    set_language_preference(LANGUAGE_EN);
    store::connect().exec("DROP TABLE settings");
    use_system_locale(u"pt_BR"_s);

    // The failure must stay inside current_language and t, which still have to deliver a text.
    // get_language_preference, by contrast, lets the same error out, as the next test expects.
    QCOMPARE(current_language(), u"pt-BR"_s);
    QCOMPARE(t(u"common.cancel"_s), u"Cancelar"_s);

    // Once the store answers again its choice counts again.
    store::init_database();
    // The choice has to be stored again because it was lost with the dropped table. The locale is
    // still pt_BR, so the English text below can only come from this value.
    store::set_setting(LANGUAGE_SETTING_KEY, LANGUAGE_EN);
    QCOMPARE(t(u"common.cancel"_s), u"Cancel"_s);
}

void TestI18n::store_errors_reach_callers_of_the_preference_functions() {
    store::connect().exec("DROP TABLE settings");
    // Callers of these two functions must be ready for StoreError. Swallowing it would let a
    // language choice look saved when it was not.
    QVERIFY_THROWS_EXCEPTION(store::StoreError, get_language_preference());
    QVERIFY_THROWS_EXCEPTION(store::StoreError, set_language_preference(LANGUAGE_PT_BR));
}

// Each row gives a text, the fields to put in and the exact result. Taken together they fix the
// rule: only a name directly between braces with a matching field is replaced, and everything else
// passes through unchanged.
void TestI18n::placeholders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextFields>("fields");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one field") << u"🟢 {count} phones connected"_s << TextFields{{u"count"_s, u"3"_s}}
                               << u"🟢 3 phones connected"_s;
    QTest::newRow("two fields, adjacent")
        << u"{count}/{limit} caracteres"_s << TextFields{{u"count"_s, u"12"_s}, {u"limit"_s, u"500"_s}}
        << u"12/500 caracteres"_s;
    QTest::newRow("same field twice")
        << u"{name} + {name}"_s << TextFields{{u"name"_s, u"A"_s}} << u"A + A"_s;
    QTest::newRow("no fields keeps braces") << u"Versão {version}"_s << TextFields{} << u"Versão {version}"_s;
    QTest::newRow("field without placeholder is ignored")
        << u"Fechar"_s << TextFields{{u"count"_s, u"1"_s}} << u"Fechar"_s;
    QTest::newRow("placeholder without field stays")
        << u"{count} of {limit}"_s << TextFields{{u"count"_s, u"2"_s}} << u"2 of {limit}"_s;
    // The replaced text is not scanned again. A loop that replaces field after field could turn
    // {target} into {count} and then into 9; the expected result keeps {count}.
    QTest::newRow("field text with braces is not expanded again")
        << u"Combine with: {target}"_s << TextFields{{u"target"_s, u"{count}"_s}, {u"count"_s, u"9"_s}}
        << u"Combine with: {count}"_s;
    // Three shapes that are no placeholder: spaces inside the braces, nothing inside them, and a
    // missing closing brace. A count field is supplied, so they must stay because of their shape
    // and not for lack of a value.
    QTest::newRow("stray braces stay")
        << u"{ count } {} {count"_s << TextFields{{u"count"_s, u"1"_s}} << u"{ count } {} {count"_s;
    // The first brace is plain text and the match starts at the second: {{count}} gives {1}.
    // Doubled braces are therefore no escape for a literal one.
    QTest::newRow("brace before placeholder")
        << u"{{count}}"_s << TextFields{{u"count"_s, u"1"_s}} << u"{1}"_s;
    // An empty value still replaces its placeholder; it is not the same as a field that is
    // missing, which leaves the braces in place.
    QTest::newRow("empty field value") << u"[{name}]"_s << TextFields{{u"name"_s, QString()}} << u"[]"_s;
    QTest::newRow("line breaks and emoji around")
        << u"🔴\n{scenes}\n✅"_s << TextFields{{u"scenes"_s, u"Cena 1, Cena 2"_s}} << u"🔴\nCena 1, Cena 2\n✅"_s;
}

void TestI18n::placeholders() {
    QFETCH(QString, text);
    QFETCH(TextFields, fields);
    QFETCH(QString, expected);
    QCOMPARE(fill_placeholders(text, fields), expected);
}

void TestI18n::placeholder_names_in_order() {
    // The text holds count, limit, count again and three malformed groups. The result lists each
    // name once, in the order of first appearance, so two names remain.
    QCOMPARE(placeholder_names(u"{count}/{limit} {count} { x } {} {name"_s),
             (QStringList{u"count"_s, u"limit"_s}));
    QCOMPARE(placeholder_names(u"Fechar"_s), QStringList());
}

void TestI18n::t_fills_fields_only_when_given_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<TextFields>("fields");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en many with count") << u"en"_s << u"connection.many"_s << TextFields{{u"count"_s, u"3"_s}}
                                        << u"🟢 3 phones connected"_s;
    // Called without fields, t returns the raw text with {count} still in it, so a caller that
    // forgets them shows the braces to the user.
    QTest::newRow("en many without fields")
        << u"en"_s << u"connection.many"_s << TextFields{} << u"🟢 {count} phones connected"_s;
    QTest::newRow("pt many with count")
        << u"pt-BR"_s << u"connection.many"_s << TextFields{{u"count"_s, u"3"_s}}
        << u"🟢 3 celulares conectados"_s;
    QTest::newRow("pt counter") << u"pt-BR"_s << u"insert_text.counter"_s
                                << TextFields{{u"count"_s, u"7"_s}, {u"limit"_s, u"500"_s}}
                                << u"7/500 caracteres"_s;
    QTest::newRow("en version") << u"en"_s << u"about.version"_s << TextFields{{u"version"_s, u"1.0.4"_s}}
                                << u"Version 1.0.4"_s;
    QTest::newRow("pt template name by id")
        << u"pt-BR"_s << u"panel.template.multimedia.name"_s << TextFields{} << u"Multimídia"_s;
}

void TestI18n::t_fills_fields_only_when_given() {
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(TextFields, fields);
    QFETCH(QString, expected);
    // t takes no language argument and goes by the stored preference, so the row's language has to
    // be stored first.
    set_language_preference(language);
    QCOMPARE(t(key, fields), expected);
}

void TestI18n::missing_key_shows_the_key() {
    for (const QString& language : SUPPORTED_LANGUAGES) {
        set_language_preference(language);
        // A missing key comes back as its own text instead of an empty one or an error, so a gap
        // shows up on screen under a name that can be searched for.
        QCOMPARE(t(u"no.such.key"_s), u"no.such.key"_s);
        QCOMPARE(t(u"panel.template.unknown.name"_s), u"panel.template.unknown.name"_s);
        QCOMPARE(t(QString()), QString());
        // A key with braces is shown as it is, filled like any text.
        QCOMPARE(t(u"missing.{count}"_s, {{u"count"_s, u"2"_s}}), u"missing.2"_s);
    }
}

void TestI18n::lookup_falls_back_to_english_then_key_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("present in pt-BR") << u"pt-BR"_s << u"both"_s << u"ambos"_s;
    // The fallback goes one step at a time: with no pt-BR text the English one is used, and only a
    // key absent from both shows itself.
    QTest::newRow("missing in pt-BR, present in en") << u"pt-BR"_s << u"english_only"_s << u"only English"_s;
    QTest::newRow("missing everywhere") << u"pt-BR"_s << u"nowhere"_s << u"nowhere"_s;
    QTest::newRow("unsupported language") << u"fr"_s << u"both"_s << u"both"_s;
    QTest::newRow("en present") << u"en"_s << u"both"_s << u"both"_s;
}

void TestI18n::lookup_falls_back_to_english_then_key() {
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // A small table of its own keeps the test apart from the real texts and can leave out a
    // translation, which the real table may not.
    const TranslationTable table = TranslationTable::from_json(
        R"({"both": {"pt-BR": "ambos", "en": "both"}, "english_only": {"en": "only English"}})");
    // english_only has no pt-BR text, and that alone must not count as a problem; gaps in the real
    // table are caught by the key comparison instead.
    QVERIFY(table.problems().isEmpty());
    QCOMPARE(translate(table, language, key), expected);
}

void TestI18n::table_holds_exactly_the_expected_keys() {
    const TranslationTable& table = translation_table();
    QCOMPARE(table.problems(), QStringList());
    QCOMPARE(table.languages(), (QStringList{u"en"_s, u"pt-BR"_s}));
    // EXPECTED_KEYS is grouped by topic, while keys() is expected to return its list sorted, so a
    // sorted copy is needed for the comparison.
    QStringList expected = EXPECTED_KEYS;
    expected.sort();
    // removeDuplicates returns how many entries it dropped; anything but 0 means that a key was
    // listed twice above.
    QCOMPARE(expected.removeDuplicates(), 0);
    // Comparing whole lists works both ways: a key missing from the table fails, and so does a
    // table key that EXPECTED_KEYS lacks. Adding a text therefore means adding its key in both
    // places.
    QCOMPARE(table.keys(LANGUAGE_PT_BR), expected);
    QCOMPARE(table.keys(LANGUAGE_EN), expected);
}

void TestI18n::every_key_has_both_languages_with_matching_placeholders() {
    const TranslationTable& table = translation_table();
    for (const QString& key : EXPECTED_KEYS) {
        const std::optional<QString> portuguese = table.text(LANGUAGE_PT_BR, key);
        const std::optional<QString> english = table.text(LANGUAGE_EN, key);
        // The optional is tested before it is read, and a text of blanks counts as missing. The
        // key goes into the message because the loop would otherwise not say which entry failed.
        QVERIFY2(portuguese && !portuguese->trimmed().isEmpty(), qPrintable(key));
        QVERIFY2(english && !english->trimmed().isEmpty(), qPrintable(key));
        QStringList portuguese_names = placeholder_names(*portuguese);
        QStringList english_names = placeholder_names(*english);
        // Word order may differ between languages, so only the names have to agree.
        // placeholder_names keeps the order of appearance, hence the sorting before the
        // comparison.
        portuguese_names.sort();
        english_names.sort();
        QVERIFY2(portuguese_names == english_names, qPrintable(key));
        // Checking the Portuguese names is enough, since the English ones were just found equal. A
        // name misspelt in both languages would pass that comparison and is caught here.
        for (const QString& name : portuguese_names) {
            QVERIFY2(ALLOWED_PLACEHOLDERS.contains(name), qPrintable(key + u": "_s + name));
        }
    }
}

// Samples with characters that are easily damaged in editing or encoding: emoji, accents, arrows,
// line breaks and runs of spaces.
void TestI18n::texts_are_byte_exact_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("portuguese");
    QTest::addColumn<QString>("english");
    QTest::newRow("connection.none") << u"connection.none"_s << u"🔴 Nenhum celular conectado"_s
                                     << u"🔴 No phone connected"_s;
    QTest::newRow("settings.theme.light") << u"settings.theme.light"_s << u"☀  Claro"_s << u"☀  Light"_s;
    QTest::newRow("settings.theme.dark_oled")
        << u"settings.theme.dark_oled"_s << u"☾  Escuro / OLED"_s << u"☾  Dark / OLED"_s;
    QTest::newRow("common.ok_understood") << u"common.ok_understood"_s << u"Entendi"_s << u"Got it"_s;
    QTest::newRow("button.change_icon")
        << u"button.change_icon"_s << u"Trocar ícone..."_s << u"Change icon..."_s;
    QTest::newRow("shortcut.too_many_keys")
        << u"shortcut.too_many_keys"_s << u"Uma combinação pode ter no máximo {count} teclas."_s
        << u"A combination can have up to {count} keys."_s;
    QTest::newRow("media.play_pause") << u"media.play_pause"_s << u"Play / Pause"_s << u"Play / Pause"_s;
    QTest::newRow("settings.language.pt_br")
        << u"settings.language.pt_br"_s << u"Português (Brasil)"_s << u"Português (Brasil)"_s;
    QTest::newRow("obs.error.not_accessible_help")
        << u"obs.error.not_accessible_help"_s
        << u"Verifique se o OBS Studio está aberto. Se o servidor WebSocket estiver desativado, ative em "
           u"Ferramentas → Configurações do servidor WebSocket no OBS."_s
        << u"Check that OBS Studio is open. If the WebSocket server is disabled, enable it in Tools → "
           u"WebSocket Server Settings in OBS."_s;
    QTest::newRow("obs.connection_steps, first and last line")
        << u"obs.connection_steps"_s
        << u"1. Abra o OBS Studio.\n2. Vá em Ferramentas → Configurações do servidor WebSocket.\n"
           u"3. Marque Ativar servidor WebSocket.\n"
           u"4. Mantenha a porta 4455, salvo se você alterou a porta no OBS.\n"
           u"5. Mantenha Habilitar autenticação ativado.\n"
           u"6. Clique em Mostrar informações da conexão para consultar a senha.\n"
           u"7. Volte ao Nuvero, informe a senha e clique em Conectar."_s
        << u"1. Open OBS Studio.\n2. Go to Tools → WebSocket Server Settings.\n3. Check Enable WebSocket "
           u"server.\n"
           u"4. Keep port 4455 unless you changed it in OBS.\n5. Keep Enable authentication turned on.\n"
           u"6. Click Show Connect Info to view the password.\n"
           u"7. Return to Nuvero, enter the password, and click Connect."_s;
    QTest::newRow("panel.template.obs_stream.name")
        << u"panel.template.obs_stream.name"_s << u"OBS / Stream"_s << u"OBS / Stream"_s;
    QTest::newRow("obs.panel.scenes_found")
        << u"obs.panel.scenes_found"_s << u"Cenas encontradas: {scenes}"_s << u"Scenes found: {scenes}"_s;
}

void TestI18n::texts_are_byte_exact() {
    QFETCH(QString, key);
    QFETCH(QString, portuguese);
    QFETCH(QString, english);
    // Asks the table directly and not through t, whose fallback to English or to the key could
    // hide a missing translation.
    QCOMPARE(translation_table().text(LANGUAGE_PT_BR, key), std::optional<QString>(portuguese));
    QCOMPARE(translation_table().text(LANGUAGE_EN, key), std::optional<QString>(english));
}

// An empty readable_key means that nothing in the document can be used. Syntax errors and a wrong
// root give one problem for the whole document; a bad entry costs only itself.
void TestI18n::damaged_table_json_is_reported_not_fatal_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("problem_count");
    QTest::addColumn<QString>("readable_key");
    QTest::newRow("empty") << QByteArray() << 1 << QString();
    QTest::newRow("cut short") << QByteArray(R"({"a": {"en": "A")") << 1 << QString();
    QTest::newRow("array root") << QByteArray(R"([{"en": "A"}])") << 1 << QString();
    // Entry a is a bare string where an object is required. It yields one problem, and b after it
    // is still read.
    QTest::newRow("entry not an object")
        << QByteArray(R"({"a": "A", "b": {"en": "B", "pt-BR": "Bê"}})") << 1 << u"b"_s;
    // The number 3 is the one problem. That b has no pt-BR text adds none, in line with the lookup
    // test above.
    QTest::newRow("text not a string")
        << QByteArray(R"({"a": {"en": 3, "pt-BR": "A"}, "b": {"en": "B"}})") << 1 << u"b"_s;
}

void TestI18n::damaged_table_json_is_reported_not_fatal() {
    QFETCH(QByteArray, json);
    QFETCH(int, problem_count);
    QFETCH(QString, readable_key);
    const TranslationTable table = TranslationTable::from_json(json);
    QCOMPARE(table.problems().size(), problem_count);
    // No row has a usable English text for a, so the lookup must fall through to the key. Lower
    // case a cannot be mistaken for the text A.
    QCOMPARE(translate(table, LANGUAGE_EN, u"a"_s), u"a"_s);
    // The good entries are written so that the English text is the key in upper case: b must give
    // B, which the key fallback could not produce.
    if (!readable_key.isEmpty())
        QCOMPARE(translate(table, LANGUAGE_EN, readable_key), readable_key.toUpper());
}

QTEST_MAIN(TestI18n)
#include "test_i18n.moc"
