// Program targets: builders, stored text of every age, launcher URI checks, arguments and WindowsApps paths.

#include "keys_test_support.h"
#include "model/launcher_uri.h"
#include "model/program_args.h"
#include "model/program_target.h"
#include "model/windows_paths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using namespace nuvero::model;
using nuvero::model::testing::rejection;

namespace nuvero::model {
// QCOMPARE finds this overload by argument-dependent lookup, so it has to sit in the namespace of
// ProgramTarget. On a mismatch the log then shows the stored JSON of both sides. Qt Test releases
// the returned text with delete[], which is why it is copied with qstrdup.
char* toString(const ProgramTarget& target) {
    return qstrdup(program_target_to_json(target).toUtf8().constData());
}
}  // namespace nuvero::model

// Lets a ProgramTarget travel through the QVariant behind addColumn and QFETCH. The macro must
// stand at global scope and come before the first column of this type.
Q_DECLARE_METATYPE(nuvero::model::ProgramTarget)

namespace {

// Sets the fields directly, without trimming or checking, so the expected values below don't
// depend on the builders and parsers under test.
ProgramTarget win32(const QString& path, const QStringList& args = {}, const QString& working_dir = {},
                    const QString& shortcut_path = {}) {
    ProgramTarget target;
    target.target_kind = u"win32_path"_s;
    target.path = path;
    target.args = args;
    target.working_dir = working_dir;
    target.shortcut_path = shortcut_path;
    return target;
}

// The family and the cache key are separate arguments because the parser can derive both from the
// id; rows spell them out to pin the derived values.
ProgramTarget packaged(const QString& id, const QString& family, const QString& name,
                       const QString& cache_key) {
    ProgramTarget target;
    target.target_kind = u"packaged_app"_s;
    target.app_user_model_id = id;
    target.package_family_name = family;
    target.display_name = name;
    target.icon_cache_key = cache_key;
    return target;
}

// The default icon index of 0 is also what a row expects when the stored index can't be read as a
// number.
ProgramTarget launcher(const QString& uri, const QString& name = {}, const QString& shortcut = {},
                       const QString& icon_file = {}, int icon_index = 0) {
    ProgramTarget target;
    target.target_kind = u"launcher_uri"_s;
    target.uri = uri;
    target.display_name = name;
    target.source_shortcut = shortcut;
    target.icon_file = icon_file;
    target.icon_index = icon_index;
    return target;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot named x_data supplies the rows for slot x.
// Column names in addColumn must match the variable names in QFETCH, and the types must match too.
class TestProgramTarget : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init can build a new one for each row and cleanup can destroy it
    // before the next row starts.
    std::unique_ptr<testing::FreshDataHome> data_home_;

private Q_SLOTS:
    // Runs before every row, not just once per slot, so rows can't see data left behind by earlier
    // ones. A failed QVERIFY here keeps the test body from running.
    void init() {
        data_home_ = std::make_unique<testing::FreshDataHome>();
        QVERIFY(data_home_->is_valid());
    }
    void cleanup() { data_home_.reset(); }

    // The expected strings are exact to the byte: keys in alphabetical order, a space after each
    // comma and colon, non-ASCII letters left as they are, and only the fields that belong to the
    // kind. A change in any of these alters what is written to storage.
    void stored_text_of_each_kind_data() {
        QTest::addColumn<ProgramTarget>("target");
        QTest::addColumn<QString>("expected");
        QTest::newRow("program")
            << win32(u"C:\\Tools\\app.exe"_s)
            << u"{\"args\": [], \"path\": \"C:\\\\Tools\\\\app.exe\", \"shortcut_path\": \"\", \"target_kind\": \"win32_path\", \"working_dir\": \"\"}"_s;
        // The quotes around Olá Mundo are part of the argument itself, so they appear escaped in
        // the JSON and must still be there after reading back.
        QTest::newRow("program with arguments and non-ASCII")
            << win32(u"/opt/ação/run"_s, {u"--name"_s, u"\"Olá Mundo\""_s}, u"/opt/ação"_s,
                     u"/home/u/Ação.lnk"_s)
            << u"{\"args\": [\"--name\", \"\\\"Olá Mundo\\\"\"], \"path\": \"/opt/ação/run\", \"shortcut_path\": \"/home/u/Ação.lnk\", \"target_kind\": \"win32_path\", \"working_dir\": \"/opt/ação\"}"_s;
        QTest::newRow("packaged app")
            << packaged(u"Vendor.Tool_pubid!App"_s, u"Vendor.Tool_pubid"_s, u"Tool"_s,
                        u"Vendor.Tool_pubid!App"_s)
            << uR"({"app_user_model_id": "Vendor.Tool_pubid!App", "display_name": "Tool", "icon_cache_key": "Vendor.Tool_pubid!App", "package_family_name": "Vendor.Tool_pubid", "target_kind": "packaged_app"})"_s;
        QTest::newRow("launcher link")
            << launcher(u"gamelauncher2://run/123"_s, u"Jogo"_s, u"C:\\Users\\u\\Jogo.url"_s, u"C:\\g.ico"_s,
                        2)
            << u"{\"display_name\": \"Jogo\", \"icon_file\": \"C:\\\\g.ico\", \"icon_index\": 2, \"source_shortcut\": \"C:\\\\Users\\\\u\\\\Jogo.url\", \"target_kind\": \"launcher_uri\", \"uri\": \"gamelauncher2://run/123\"}"_s;
        QTest::newRow("control characters escaped")
            << win32(u"a\tb\u0001\"c"_s)
            << u"{\"args\": [], \"path\": \"a\\tb\\u0001\\\"c\", \"shortcut_path\": \"\", \"target_kind\": \"win32_path\", \"working_dir\": \"\"}"_s;
    }
    void stored_text_of_each_kind() {
        QFETCH(ProgramTarget, target);
        QFETCH(QString, expected);
        // Three separate paths must agree: the writer gives the exact text, the text reader
        // restores the target from it, and the object reader restores it without going through
        // text.
        QCOMPARE(program_target_to_json(target), expected);
        QCOMPARE(try_parse_program_target(expected), std::optional<ProgramTarget>(target));
        QCOMPARE(parse_program_target(QJsonValue(program_target_to_object(target))), target);
    }

    // Each row pairs a stored form with the target it must still yield. Dropping one of these
    // forms would make values already saved in it unreadable.
    void reads_stored_values_of_every_age_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<ProgramTarget>("expected");
        QTest::newRow("legacy bare path") << u"C:\\Tools\\app.exe"_s << win32(u"C:\\Tools\\app.exe"_s);
        QTest::newRow("legacy bare path, padded") << u"  /usr/bin/foo \n"_s << win32(u"/usr/bin/foo"_s);
        // Text that fails to parse as JSON is taken whole as a path, so an opening brace alone
        // doesn't cause a rejection.
        QTest::newRow("text that only looks like JSON") << u"{not json"_s << win32(u"{not json"_s);
        // Valid JSON counts as structured only when it is an object; an array falls back to a bare
        // path, brackets included.
        QTest::newRow("JSON that is not an object") << u"[1, 2]"_s << win32(u"[1, 2]"_s);
        // Here args is one string instead of a list. It is split at the space outside the quotes,
        // giving --open and "My File.txt" with its quotes kept.
        QTest::newRow("older path and args form")
            << u"{\"path\": \"C:\\\\Apps\\\\tool.exe\", \"args\": \"--open \\\"My File.txt\\\"\"}"_s
            << win32(u"C:\\Apps\\tool.exe"_s, {u"--open"_s, u"\"My File.txt\""_s});
        QTest::newRow("older path only") << uR"({"path": " /bin/app "})"_s << win32(u"/bin/app"_s);
        // An unrecognised kind is read as a program as long as there is a usable path, and the
        // result carries the win32_path kind, not the stored one.
        QTest::newRow("unknown kind with a path")
            << uR"({"target_kind": "future", "path": "/bin/app"})"_s << win32(u"/bin/app"_s);
        QTest::newRow("strings trimmed")
            << uR"({"target_kind": "win32_path", "path": " /bin/app ", "working_dir": " /tmp ", "shortcut_path": " /s.lnk "})"_s
            << win32(u"/bin/app"_s, {}, u"/tmp"_s, u"/s.lnk"_s);
        // With only the id given, the family is the part before the exclamation mark, Pkg_x, and
        // the cache key is the whole trimmed id, Pkg_x!App. The display name stays empty.
        QTest::newRow("packaged app fills defaults")
            << uR"({"target_kind": "packaged_app", "app_user_model_id": " Pkg_x!App "})"_s
            << packaged(u"Pkg_x!App"_s, u"Pkg_x"_s, QString(), u"Pkg_x!App"_s);
        QTest::newRow("launcher in quotes")
            << u"{\"target_kind\": \"launcher_uri\", \"uri\": \"\\\"steam://run/10\\\"\", \"icon_index\": 3}"_s
            << launcher(u"steam://run/10"_s, {}, {}, {}, 3);
        QTest::newRow("launcher icon index as text")
            << uR"({"target_kind": "launcher_uri", "uri": "x-app:go", "icon_index": "4"})"_s
            << launcher(u"x-app:go"_s, {}, {}, {}, 4);
        QTest::newRow("launcher icon index not a number")
            << uR"({"target_kind": "launcher_uri", "uri": "x-app:go", "icon_index": "big"})"_s
            << launcher(u"x-app:go"_s);
        // 1e300 doesn't fit an int, so the index is expected to saturate at the largest int
        // instead of wrapping or falling back to 0.
        QTest::newRow("launcher huge icon index")
            << uR"({"target_kind": "launcher_uri", "uri": "x-app:go", "icon_index": 1e300})"_s
            << launcher(u"x-app:go"_s, {}, {}, {}, std::numeric_limits<int>::max());
        // A wrong type in an optional member only empties that member; the path alone decides
        // whether the target is usable.
        QTest::newRow("members of wrong types")
            << uR"({"path": "/bin/app", "args": {"a": 1}, "working_dir": [1], "shortcut_path": true})"_s
            << win32(u"/bin/app"_s);
    }
    void reads_stored_values_of_every_age() {
        QFETCH(QString, stored);
        QFETCH(ProgramTarget, expected);
        const std::optional<ProgramTarget> target = try_parse_program_target(stored);
        // QCOMPARE leaves the function on a mismatch, so target is known to hold a value by the
        // time it is dereferenced below.
        QCOMPARE(target, std::optional<ProgramTarget>(expected));
        // Writing and reading again changes nothing.
        QCOMPARE(try_parse_program_target(program_target_to_json(*target)), target);
    }

    // The same input must fail in both styles: parse_program_target raises the given message, and
    // try_parse_program_target returns an empty optional.
    void values_without_a_target_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");  // what parse_program_target raises
        QTest::newRow("empty text") << QJsonValue(QString()) << u"Caminho de programa invalido"_s;
        QTest::newRow("blank text") << QJsonValue(u" \t "_s) << u"Caminho de programa invalido"_s;
        QTest::newRow("empty object") << QJsonValue(u"{}"_s) << u"Caminho de programa invalido"_s;
        // Arguments don't rescue a blank path; without a path there is no program to name.
        QTest::newRow("blank path") << QJsonValue(uR"({"path": "  ", "args": ["x"]})"_s)
                                    << u"Caminho de programa invalido"_s;
        QTest::newRow("path of a wrong type")
            << QJsonValue(uR"({"path": ["/bin/app"]})"_s) << u"Caminho de programa invalido"_s;
        QTest::newRow("null") << QJsonValue() << u"Caminho de programa invalido"_s;
        // A number isn't turned into text, so 12 doesn't become a program called "12".
        QTest::newRow("number") << QJsonValue(12) << u"Caminho de programa invalido"_s;
        QTest::newRow("packaged app without bang")
            << QJsonValue(uR"({"target_kind": "packaged_app", "app_user_model_id": "Vendor.Tool"})"_s)
            << u"Aplicativo instalado invalido"_s;
        QTest::newRow("packaged app id of a wrong type")
            << QJsonValue(QJsonObject{{u"target_kind"_s, u"packaged_app"_s}, {u"app_user_model_id"_s, 5}})
            << u"Aplicativo instalado invalido"_s;
        // Two messages separate the launcher failures. Text that can't be normalised gives "URI
        // invalida"; text that normalises but has a blocked or unusable scheme gives "Atalho de
        // launcher invalido".
        QTest::newRow("launcher with javascript")
            << QJsonValue(u"{\"target_kind\": \"launcher_uri\", \"uri\": \"javascript:alert(1)\"}"_s)
            << u"Atalho de launcher invalido"_s;
        // The text before the colon is the single letter C, which is not accepted as a scheme, so
        // drive paths can't pass as launcher links.
        QTest::newRow("launcher with a drive path")
            << QJsonValue(u"{\"target_kind\": \"launcher_uri\", \"uri\": \"C:\\\\x\"}"_s)
            << u"Atalho de launcher invalido"_s;
        // The C++ literal holds a JSON \t escape, so the URI contains a real tab only after
        // decoding. The control character check therefore has to work on the decoded text.
        QTest::newRow("launcher with a tab")
            << QJsonValue(u"{\"target_kind\": \"launcher_uri\", \"uri\": \"steam://r\\tun\"}"_s)
            << u"URI invalida"_s;
        QTest::newRow("launcher without uri")
            << QJsonValue(uR"({"target_kind": "launcher_uri"})"_s) << u"URI invalida"_s;
    }
    void values_without_a_target() {
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        // The rejection helper turns the raised error into its message. If nothing is raised it
        // gives "<no error>", which matches no row here.
        QCOMPARE(rejection([&] { parse_program_target(value); }), message);
        // try_parse_program_target takes text, so the null, number and object rows are checked
        // through parse_program_target alone.
        if (value.isString()) QCOMPARE(try_parse_program_target(value.toString()), std::nullopt);
    }

    void builders_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");  // the launch key, or the rejection
        QTest::newRow("program") << u"win32_path"_s << u"  C:\\a.exe "_s << u"C:\\a.exe"_s;
        QTest::newRow("program blank") << u"win32_path"_s << u"  "_s << u"Caminho de programa invalido"_s;
        QTest::newRow("app") << u"packaged_app"_s << u" Microsoft.App_8w!App "_s << u"Microsoft.App_8w!App"_s;
        QTest::newRow("app without bang")
            << u"packaged_app"_s << u"Microsoft.App_8w"_s << u"Aplicativo instalado invalido"_s;
        QTest::newRow("launcher") << u"launcher_uri"_s << u"steam://rungameid/1"_s
                                  << u"steam://rungameid/1"_s;
        QTest::newRow("launcher in single quotes") << u"launcher_uri"_s << u"'steam://x'"_s << u"steam://x"_s;
        QTest::newRow("launcher quoted twice") << u"launcher_uri"_s << u"\"'steam://x'\""_s << u"steam://x"_s;
        QTest::newRow("launcher unmatched quote")
            << u"launcher_uri"_s << u"steam://x\""_s << u"URI invalida"_s;
        // Once the quotes are removed only spaces remain, and this must fail in the same way as an
        // empty URI.
        QTest::newRow("launcher empty quotes") << u"launcher_uri"_s << u"\"  \""_s << u"URI invalida"_s;
        // The upper-case scheme shows that blocking works on the lower-cased name; a
        // case-sensitive comparison would let FILE through.
        QTest::newRow("launcher file scheme")
            << u"launcher_uri"_s << u"FILE:///etc/passwd"_s << u"Atalho de launcher invalido"_s;
        QTest::newRow("launcher without scheme")
            << u"launcher_uri"_s << u"just text"_s << u"Atalho de launcher invalido"_s;
    }
    // One body serves the three builders. Any kind other than the two named in the conditions goes
    // to the launcher builder, so a new kind needs its own branch here.
    void builders() {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        ProgramTarget target;
        const QString error = rejection([&] {
            if (kind == u"win32_path")
                target = build_win32_target(input);
            else if (kind == u"packaged_app")
                target = build_packaged_app_target(input);
            else
                target = build_launcher_uri_target(input);
        });
        // A builder that wrongly rejects fails on the comparison inside this branch. One that
        // wrongly accepts goes on and fails below, because its launch key can't equal the expected
        // error message.
        if (error != u"<no error>") {
            QCOMPARE(error, expected);
            return;
        }
        QCOMPARE(target.target_kind, kind);
        // The launch key is the path, the app id or the URI, depending on the kind, in its trimmed
        // and unquoted form.
        QCOMPARE(program_target_launch_key(target), expected);
        // What a builder produces reads back unchanged.
        QCOMPARE(try_parse_program_target(program_target_to_json(target)),
                 std::optional<ProgramTarget>(target));
    }

    // For each kind exactly one of the three tests holds, and for an empty optional none does, so
    // callers can pass a target that may be missing.
    void kind_tests() {
        const std::optional<ProgramTarget> none;
        const std::optional<ProgramTarget> program = win32(u"/bin/a"_s);
        const std::optional<ProgramTarget> app = packaged(u"P!A"_s, u"P"_s, {}, u"P!A"_s);
        const std::optional<ProgramTarget> link = launcher(u"x-a:b"_s);
        QVERIFY(is_win32_target(program) && !is_packaged_app_target(program) &&
                !is_launcher_uri_target(program));
        QVERIFY(is_packaged_app_target(app) && !is_win32_target(app) && !is_launcher_uri_target(app));
        QVERIFY(is_launcher_uri_target(link) && !is_win32_target(link) && !is_packaged_app_target(link));
        QVERIFY(!is_win32_target(none) && !is_packaged_app_target(none) && !is_launcher_uri_target(none));
    }

    void display_name_data() {
        QTest::addColumn<std::optional<ProgramTarget>>("target");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << std::optional<ProgramTarget>() << QString();
        QTest::newRow("program") << std::optional(win32(u"C:\\Tools\\My App.exe"_s)) << u"My App"_s;
        // The shortcut's name wins over the program's: updater.exe started from Editor.lnk is
        // shown as Editor.
        QTest::newRow("program from a shortcut")
            << std::optional(win32(u"C:\\Tools\\updater.exe"_s, {}, {}, u"C:\\Menu\\Editor.lnk"_s))
            << u"Editor"_s;
        QTest::newRow("program, unix path") << std::optional(win32(u"/usr/bin/tool.sh"_s)) << u"tool"_s;
        // The leading dot doesn't start an extension here. Cutting at it would leave an empty
        // name, so .app stays whole.
        QTest::newRow("program, hidden file") << std::optional(win32(u"/home/u/.app"_s)) << u".app"_s;
        QTest::newRow("app with name")
            << std::optional(packaged(u"P!A"_s, u"P"_s, u"Calculadora"_s, u"P!A"_s)) << u"Calculadora"_s;
        QTest::newRow("app without name")
            << std::optional(packaged(u"P!A"_s, u"P"_s, {}, u"P!A"_s)) << u"P!A"_s;
        QTest::newRow("link with name")
            << std::optional(launcher(u"x-a:b"_s, u"Jogo"_s, u"C:\\a\\b.url"_s)) << u"Jogo"_s;
        // A link falls back in order: its own name, then the shortcut's file name without the
        // extension, and at last the URI itself, as the next row shows.
        QTest::newRow("link from a shortcut")
            << std::optional(launcher(u"x-a:b"_s, {}, u"C:\\a\\Meu Jogo.url"_s)) << u"Meu Jogo"_s;
        QTest::newRow("bare link") << std::optional(launcher(u"x-a:b"_s)) << u"x-a:b"_s;
    }
    void display_name() {
        QFETCH(std::optional<ProgramTarget>, target);
        QFETCH(QString, expected);
        QCOMPARE(program_target_display_name(target), expected);
    }

    void normalize_args_data() {
        QTest::addColumn<QJsonValue>("args");
        QTest::addColumn<QStringList>("expected");
        // Undefined stands for a member that isn't in the object, while a default QJsonValue is an
        // explicit null. Both mean no arguments.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QStringList{};
        QTest::newRow("null") << QJsonValue() << QStringList{};
        QTest::newRow("blank text") << QJsonValue(u"   "_s) << QStringList{};
        QTest::newRow("option and quoted name")
            << QJsonValue(u"--profile \"My Name\""_s) << QStringList{u"--profile"_s, u"\"My Name\""_s};
        QTest::newRow("tabs and runs of spaces")
            << QJsonValue(u" a\t\tb   c "_s) << QStringList{u"a"_s, u"b"_s, u"c"_s};
        // Quotes can open in the middle of a piece. The space in Program Files lies between them
        // and doesn't split, while the one before -v does.
        QTest::newRow("quotes inside a piece") << QJsonValue(u"--dir=\"C:\\Program Files\\x\" -v"_s)
                                               << QStringList{u"--dir=\"C:\\Program Files\\x\""_s, u"-v"_s};
        // A backslash doesn't escape anything: doubled ones stay doubled, and \"x\" keeps its
        // backslashes and quotes. This keeps Windows paths intact.
        QTest::newRow("backslashes literal")
            << QJsonValue(u"C:\\a\\\\b \\\"x\\\""_s) << QStringList{u"C:\\a\\\\b"_s, u"\\\"x\\\""_s};
        // When a quote is never closed there is no reliable place to split, so the whole text is
        // trimmed and kept as a single argument.
        QTest::newRow("unbalanced quote")
            << QJsonValue(u" -o \"open end "_s) << QStringList{u"-o \"open end"_s};
        // A list with a single element is treated like plain text and split, so a whole command
        // line stored as one element still comes apart.
        QTest::newRow("one-element list is split")
            << QJsonValue(QJsonArray{u"-a -b"_s}) << QStringList{u"-a"_s, u"-b"_s};
        // With two elements left after blanks are dropped, the list counts as already split, and
        // the space inside "-a b" is kept.
        QTest::newRow("longer list kept")
            << QJsonValue(QJsonArray{u"-a b"_s, u" "_s, u"c"_s, u""_s}) << QStringList{u"-a b"_s, u"c"_s};
        // The count is taken after blanks are dropped: two stored elements become one, and that
        // one is then split into -a and b.
        QTest::newRow("list left with one element")
            << QJsonValue(QJsonArray{u"-a b"_s, u""_s}) << QStringList{u"-a"_s, u"b"_s};
        QTest::newRow("numbers") << QJsonValue(QJsonArray{1, u"x"_s}) << QStringList{u"1"_s, u"x"_s};
        QTest::newRow("object") << QJsonValue(QJsonObject{{u"a"_s, 1}}) << QStringList{};
    }
    void normalize_args() {
        QFETCH(QJsonValue, args);
        QFETCH(QStringList, expected);
        // The full name is needed because this slot has the same name as the function and would
        // hide it.
        const QStringList result = nuvero::model::normalize_args(args);
        // The check after this one matters for results with one element, which are split again on
        // reading. The unbalanced row must come back as the same single piece.
        QCOMPARE(result, expected);
        // A stored list reads back as itself.
        QCOMPARE(nuvero::model::normalize_args(QJsonValue(QJsonArray::fromStringList(result))), result);
    }

    // A scheme must start with an ASCII letter, be longer than one character, use only letters,
    // digits, plus, dot and dash, and not be on the blocked list.
    void launcher_uri_validity_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("valid");
        QTest::newRow("game launcher") << u"steam://rungameid/440"_s << true;
        QTest::newRow("letters and digits") << u"launcher2://open"_s << true;
        QTest::newRow("plus dot dash") << u"my+app.v-2:go"_s << true;
        QTest::newRow("matching quotes") << u"\"steam://run/1\""_s << true;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("javascript upper case") << u"JavaScript:alert(1)"_s << false;
        QTest::newRow("vbscript") << u"vbscript:x"_s << false;
        QTest::newRow("file") << u"file:///C:/x.exe"_s << false;
        QTest::newRow("shell") << u"shell:AppsFolder"_s << false;
        QTest::newRow("data") << u"data:text/html,x"_s << false;
        QTest::newRow("drive letter") << u"C:\\x"_s << false;
        QTest::newRow("drive letter, slash") << u"d:/games/x.exe"_s << false;
        // Nothing here looks like a path, yet it fails: the length of the scheme decides, not what
        // follows the colon.
        QTest::newRow("one-letter scheme") << u"x:y"_s << false;
        QTest::newRow("network path") << u"\\\\server\\share\\x"_s << false;
        QTest::newRow("no scheme") << u"steam"_s << false;
        QTest::newRow("scheme starting with a digit") << u"2go://x"_s << false;
        QTest::newRow("empty scheme") << u"://x"_s << false;
        QTest::newRow("tab inside") << u"steam://run\t1"_s << false;
        QTest::newRow("DEL inside") << u"steam://run\u007f1"_s << false;
        QTest::newRow("C1 control inside") << u"steam://run\u00851"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("unmatched quotes") << u"\"steam://x'"_s << false;
    }
    void launcher_uri_validity() {
        QFETCH(QString, uri);
        QFETCH(bool, valid);
        QCOMPARE(is_valid_launcher_uri(uri), valid);
    }

    void normalize_uri_text_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << u" steam://x "_s << u"steam://x"_s;
        // Trimming happens on both sides of the quote removal; with a single trim the spaces
        // inside the quotes would survive.
        QTest::newRow("double quotes") << u"\" steam://x \""_s << u"steam://x"_s;
        QTest::newRow("single quotes") << u"'steam://x'"_s << u"steam://x"_s;
        QTest::newRow("inner quotes kept") << u"a\"b"_s << u"a\"b"_s;
        // One character is both the first and the last here. It must not count as a matching pair,
        // which needs two characters.
        QTest::newRow("lone quote") << u"\""_s << u"URI invalida"_s;
        QTest::newRow("quote only at the end") << u"steam://x'"_s << u"URI invalida"_s;
        QTest::newRow("different quotes") << u"'steam://x\""_s << u"URI invalida"_s;
        QTest::newRow("blank") << u"  "_s << u"URI invalida"_s;
        QTest::newRow("newline inside") << u"a\nb"_s << u"URI invalida"_s;
        QTest::newRow("nested quotes") << u"\"' steam://x '\""_s << u"steam://x"_s;
        // After the outer quotes and the trailing whitespace are gone, the text is pia:ndt"_: h"
        // and ends with a quote that has no partner at the start. Accepting it would produce a
        // result that a second pass rejects.
        QTest::newRow("inside ends with a quote") << u"\"pia:ndt\"_: h\"\r\r \""_s << u"URI invalida"_s;
        // Removing both layers leaves nothing, so emptiness has to be checked after the last layer
        // and not only at the beginning.
        QTest::newRow("only quotes") << u"\"''\""_s << u"URI invalida"_s;
    }
    void normalize_uri_text() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QString result;
        const QString error = rejection([&] { result = nuvero::model::normalize_uri_text(input); });
        // The expected column holds either the normalised text or the error message, so the side
        // that applies is picked first.
        QCOMPARE(error == u"<no error>" ? result : error, expected);
        // Normalising accepted text again must change nothing, since stored URIs pass through it
        // each time they are read.
        if (error == u"<no error>") QCOMPARE(nuvero::model::normalize_uri_text(result), result);
        // Ties validity to its parts: the text normalises, has a scheme, and the scheme isn't
        // blocked. After a rejection, result is still empty and the scheme functions aren't
        // called.
        QCOMPARE(is_valid_launcher_uri(input),
                 error == u"<no error>" && !nuvero::model::uri_scheme(result).isEmpty() &&
                     !is_blocked_launcher_scheme(nuvero::model::uri_scheme(result)));
    }

    void uri_scheme_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower-cased") << u"Steam://x"_s << u"steam"_s;
        // Only the first colon ends the scheme, so a-b:c:d gives a-b and later colons belong to
        // the rest.
        QTest::newRow("first colon") << u"a-b:c:d"_s << u"a-b"_s;
        QTest::newRow("quoted") << u"\"x-app:1\""_s << u"x-app"_s;
        QTest::newRow("not a scheme") << u"a b:c"_s << QString();
        QTest::newRow("no colon") << u"steam"_s << QString();
        // The letter test covers ASCII only; a check based on Unicode letters would accept ç and
        // return a scheme.
        QTest::newRow("non-ASCII letter") << u"çx:y"_s << QString();
    }
    void uri_scheme() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(nuvero::model::uri_scheme(input), expected);
    }

    void windows_apps_paths_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<QString>("package_dir");
        QTest::addColumn<QString>("family");
        QTest::newRow("typical")
            << u"C:\\Program Files\\WindowsApps\\Vendor.Tool_1.2.3.0_x64__pubid\\tool.exe"_s << true
            << u"Vendor.Tool_1.2.3.0_x64__pubid"_s << u"Vendor.Tool_pubid"_s;
        QTest::newRow("any letter case, slashes")
            << u"c:/program files/WINDOWSAPPS/Pkg.Name_10.0_neutral__8we/a.exe"_s << true
            << u"Pkg.Name_10.0_neutral__8we"_s << u"Pkg.Name_8we"_s;
        QTest::newRow("no version") << u"C:\\WindowsApps\\Pkg__pub\\a.exe"_s << true << u"Pkg__pub"_s
                                    << u"Pkg_pub"_s;
        // The name itself holds an underscore, so cutting at the first one would give My. The name
        // ends where the version begins, which makes it My_App.
        QTest::newRow("underscore in the name") << u"C:\\WindowsApps\\My_App_2.0_x64__pub\\a.exe"_s << true
                                                << u"My_App_2.0_x64__pub"_s << u"My_App_pub"_s;
        QTest::newRow("no publisher")
            << u"C:\\WindowsApps\\Pkg_1.0__\\a.exe"_s << true << u"Pkg_1.0__"_s << QString();
        // The double underscore marks where the publisher id starts. Without it there is no
        // family, although the package folder is still reported.
        QTest::newRow("no double underscore")
            << u"C:\\WindowsApps\\Pkg_1.0_x64\\a.exe"_s << true << u"Pkg_1.0_x64"_s << QString();
        QTest::newRow("folder itself")
            << u"C:\\Program Files\\WindowsApps"_s << true << QString() << QString();
        // The folder name has to match a whole path component, so MyWindowsAppsTools isn't
        // mistaken for it.
        QTest::newRow("name only contains the word")
            << u"C:\\MyWindowsAppsTools\\a.exe"_s << false << QString() << QString();
        QTest::newRow("ordinary path") << u"/usr/bin/app"_s << false << QString() << QString();
    }
    void windows_apps_paths() {
        QFETCH(QString, path);
        QFETCH(bool, inside);
        QFETCH(QString, package_dir);
        QFETCH(QString, family);
        QCOMPARE(is_windows_apps_path(path), inside);
        QCOMPARE(windows_apps_package_dir(path), package_dir);
        QCOMPARE(package_family_from_windows_apps_path(path), family);
    }

    void windows_apps_path_through_a_variable() {
        qputenv("NUVERO_TEST_APPS_ROOT", "C:\\Program Files\\WindowsApps");
        const QString path = u"%NUVERO_TEST_APPS_ROOT%\\Vendor.Tool_1.0_x64__pub\\t.exe"_s;
        QVERIFY(is_windows_apps_path(path));
        QCOMPARE(package_family_from_windows_apps_path(path), u"Vendor.Tool_pub"_s);
        // The variable is removed before the last check to show that it is looked up on each call.
        // Unexpanded, the same path has no WindowsApps component.
        qunsetenv("NUVERO_TEST_APPS_ROOT");
        QVERIFY(!is_windows_apps_path(path));
    }

    void normalized_win32_identity_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank") << u"  "_s << QString();
        QTest::newRow("drive path folded") << u" C:\\Tools\\App.EXE "_s << u"c:\\tools\\app.exe"_s;
        // Forward slashes become backslashes, the dot is dropped, Sub and the two dots cancel out,
        // and the case is folded, giving c:\tools\app.exe.
        QTest::newRow("slashes and dots") << u"C:/Tools/./Sub/../App.exe"_s << u"c:\\tools\\app.exe"_s;
        QTest::newRow("doubled separators") << u"C:\\\\Tools\\\\App.exe\\"_s << u"c:\\tools\\app.exe"_s;
        // Steps above the drive root are discarded instead of being kept or taking the drive
        // letter away.
        QTest::newRow("dots above the root") << u"C:\\..\\..\\App.exe"_s << u"c:\\app.exe"_s;
        // The two leading backslashes survive the collapsing of doubled separators; with only one
        // left the path would no longer name a server.
        QTest::newRow("network path") << u"\\\\Server\\Share\\App.exe"_s << u"\\\\server\\share\\app.exe"_s;
        QTest::newRow("variable") << u"%NUVERO_TEST_TOOLS%\\App.exe"_s << u"c:\\my tools\\app.exe"_s;
        // An unset variable stays in the text with its percent signs, and is then folded like the
        // rest of the path.
        QTest::newRow("unknown variable kept")
            << u"C:\\%NUVERO_TEST_NOT_SET%\\a.exe"_s << u"c:\\%nuvero_test_not_set%\\a.exe"_s;
        // Case is folded only for Windows-style paths. On a case-sensitive file system Tool and
        // tool can be different files, so their identities must differ.
        QTest::newRow("local absolute path keeps its case")
            << u"/usr/Lib/../bin/Tool"_s << u"/usr/bin/Tool"_s;
    }
    void normalized_win32_identity() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // Set inside the test body, before the call, because expansion happens during the call and
        // not when the row is built.
        qputenv("NUVERO_TEST_TOOLS", "C:\\My Tools");
        QCOMPARE(nuvero::model::normalized_win32_identity(path), expected);
        qunsetenv("NUVERO_TEST_TOOLS");
    }

    // A relative path is resolved against the current directory, so the expected value is computed
    // at run time instead of being a fixed row.
    void normalized_win32_identity_of_a_relative_path() {
        QCOMPARE(nuvero::model::normalized_win32_identity(u"bin/./tool"_s),
                 QDir::cleanPath(QDir::currentPath() + u"/bin/tool"_s));
    }

    void hostile_values_do_not_crash_data() {
        QTest::addColumn<QString>("stored");
        // 200000 opening brackets with no closing ones put pressure on parsers that recurse for
        // each level.
        QTest::newRow("deep nesting") << (u"{\"path\":"_s + QString(200000, u'[') + u"}"_s);
        // 1 << 22 is 4194304 characters of plain text, which takes the bare path route.
        QTest::newRow("huge path") << QString(1 << 22, u'a');
        QTest::newRow("huge argument list")
            << (u"{\"path\":\"/a\",\"args\":["_s +
                QStringList(QList<QString>(100000, u"\"x\""_s)).join(u',') + u"]}"_s);
        // U+DC00 without its partner isn't valid Unicode text and has no UTF-8 form of its own.
        QTest::newRow("lone surrogate") << (u"{\"path\":\"/a"_s + QChar(0xdc00) + u"\"}"_s);
    }
    // No particular result is demanded, only that parsing returns. If a target does come out, it
    // must survive a round trip, and the guard avoids dereferencing an empty optional.
    void hostile_values_do_not_crash() {
        QFETCH(QString, stored);
        const std::optional<ProgramTarget> target = try_parse_program_target(stored);
        if (target) QCOMPARE(try_parse_program_target(program_target_to_json(*target)), target);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestProgramTarget)
#include "test_program_target.moc"
