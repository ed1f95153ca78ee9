// Every check an archive must pass before anything is restored, each refusal with its own message.

#include "backup/backup_archive.h"
#include "backup/backup_archive_error.h"
#include "backup_fixture.h"

#include <QRandomGenerator>

#include <functional>

using namespace nuvero::backup;
using namespace nuvero::backup::testing;

namespace {

// Qt's JSON classes hand out values, not references, so each level read here is a separate copy.
// The change has to be written back from the inside out: button into buttons, buttons into panel,
// panel into panels, panels into the configuration. Leave out one of these steps and the
// configuration comes back unchanged. Only the first button of the first panel is reached, and
// both must exist, because replace(0) needs an element to replace.
QJsonObject with_button(QJsonObject configuration, const QJsonObject& changes) {
    QJsonArray panels = configuration.value(QStringLiteral("panels")).toArray();
    QJsonObject panel = panels.at(0).toObject();
    QJsonArray buttons = panel.value(QStringLiteral("buttons")).toArray();
    QJsonObject button = buttons.at(0).toObject();
    // insert overwrites a key that is present and adds one that is not, so a row can bend an
    // existing field or bring in a new one.
    for (auto it = changes.begin(); it != changes.end(); ++it) button.insert(it.key(), it.value());
    buttons.replace(0, button);
    panel.insert(QStringLiteral("buttons"), buttons);
    panels.replace(0, panel);
    configuration.insert(QStringLiteral("panels"), panels);
    return configuration;
}

// Swaps the whole panel list in a copy; the caller's configuration is untouched. The rows pass the
// result to honest(), so the manifest is computed from the bent panels and the refusal has to come
// from the panel rules, not from the checksum or the counters.
QJsonObject with_panels(QJsonObject configuration, const QJsonArray& panels) {
    configuration.insert(QStringLiteral("panels"), panels);
    return configuration;
}

// Builds a panel that is well formed except for what the arguments make wrong. Button positions
// run from 1 to the count, so panel("A", 1, 25) has positions 1 to 25 in order and only the number
// of buttons is at fault. A count of 0 gives an empty array, not a missing key.
QJsonObject panel(const QString& name, int position, int buttons) {
    QJsonArray list;
    for (int index = 1; index <= buttons; ++index) {
        list.append(QJsonObject{
            {QStringLiteral("position"), index},
            {QStringLiteral("is_locked"), false},
            {QStringLiteral("icon"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("none")}}},
            {QStringLiteral("actions"), QJsonArray{}}});
    }
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("position"), position},
                       {QStringLiteral("buttons"), list}};
}

// Every action is a plain wait with a numeric value and positions counted from 1. With actions(13)
// the count is thus the one thing left to refuse.
QJsonArray actions(int count) {
    QJsonArray list;
    for (int position = 1; position <= count; ++position) {
        list.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("wait")},
                                {QStringLiteral("value"), QStringLiteral("10")},
                                {QStringLiteral("position"), position}});
    }
    return list;
}

// An Undefined role means that the key is left out altogether. A null role would still be
// inserted, because isUndefined() is true for Undefined only; this keeps "no role" apart from "a
// role with a bad value".
QJsonObject asset_icon(const QString& path, const QJsonValue& role = QJsonValue::Undefined) {
    QJsonObject icon{{QStringLiteral("kind"), QStringLiteral("asset")}, {QStringLiteral("path"), path}};
    if (!role.isUndefined()) icon.insert(QStringLiteral("role"), role);
    return icon;
}

// Random letters carry about 4.7 bits in each 8-bit byte, so deflate can bring them down to
// roughly 60 percent and no further. That keeps large members clear of the compression ratio
// check, which would otherwise answer before the limit a row is about. Letters also need no
// escaping when they are put into a JSON string.
QByteArray incompressible(qsizetype size) {
    QByteArray data(size, '\0');
    for (qsizetype index = 0; index < size; ++index)
        data[index] = char('a' + QRandomGenerator::global()->bounded(26));
    return data;
}

// Writes one honest archive whose manifest matches the configuration.
bool honest(const QString& path, const QJsonObject& configuration, const QList<Member>& extra = {}) {
    return write_archive(path, configuration, extra);
}

// Writes members exactly as given (for broken manifests).
bool raw(const QString& path, const QByteArray& manifest, const QByteArray& configuration) {
    return write_members(path, {{MANIFEST_MEMBER, manifest}, {CONFIGURATION_MEMBER, configuration}});
}

// The manifest is computed from the very bytes that are written, and the changes go in afterwards.
// Checksum and untouched counters therefore stay right, and only the entries named in changes
// disagree with the configuration.
bool with_manifest_change(const QString& path, const QJsonObject& changes) {
    const QJsonObject configuration = simple_configuration();
    const QByteArray bytes = canonical_json_bytes(configuration);
    QJsonObject manifest = manifest_for(bytes, configuration);
    for (auto it = changes.begin(); it != changes.end(); ++it) manifest.insert(it.key(), it.value());
    return raw(path, canonical_json_bytes(manifest), bytes);
}

// One row of the refusal table. write builds the archive at the given path and returns false if
// that failed, which keeps a broken setup apart from a wrong refusal. message is the exact UTF-8
// text expected, so an archive should be wrong in one respect only: with a second fault, another
// check might answer first.
struct HostileArchive {
    const char* name;
    std::function<bool(const QString& path)> write;
    const char* message;
};

// Built once, on the first call, and returned by reference. The data function and the test both
// come here, so an index stored in a row points to the same entry in each.
const QList<HostileArchive>& hostile_archives() {
    static const QList<HostileArchive> table = {
        {"not a zip", [](const QString& p) { return !write_file(p, QByteArray(4000, 'x')).isEmpty(); },
         "Arquivo ZIP corrompido."},
        {"truncated file",
         [](const QString& p) {
             // An honest archive is written first and then cut, so the start of the file is still
             // a real ZIP.
             if (!honest(p, simple_configuration(), {{QStringLiteral("icons/button-1.png"), png_bytes()}}))
                 return false;
             QFile file(p);
             file.open(QIODevice::ReadOnly);
             const QByteArray whole = file.readAll();
             file.close();
             // A ZIP keeps its directory at the end of the file. The first half still begins like
             // an archive but has lost the directory that lists the members.
             return !write_file(p, whole.left(whole.size() / 2)).isEmpty();
         },
         "Arquivo ZIP corrompido."},
        {"101 members",
         [](const QString& p) {
             QList<Member> extra;
             // 99 icons plus the manifest and the configuration make 101 members. The names run
             // from button-100 to button-198 without a repeat, so the duplicate check has nothing
             // to find. The accepted archive further down has exactly 100.
             for (int index = 0; index < 99; ++index) {
                 extra.append({QStringLiteral("icons/button-%1.png").arg(index + 100), png_bytes()});
             }
             return honest(p, simple_configuration(), extra);
         },
         "Backup contém arquivos demais."},
        {"duplicated names",
         [](const QString& p) {
             // Name and content are both the same, so a repeated name is refused even where it
             // would make no difference which copy is read.
             return honest(p, simple_configuration(),
                           {{QStringLiteral("icons/a.png"), png_bytes()},
                            {QStringLiteral("icons/a.png"), png_bytes()}});
         },
         "Backup contém arquivos duplicados."},
        {"parent folder in a name",
         [](const QString& p) {
             // The name begins with icons/, so looking at the prefix alone would let it pass, yet
             // it resolves to x.png outside that folder.
             return honest(p, simple_configuration(), {{QStringLiteral("icons/../x.png"), png_bytes()}});
         },
         "Caminho inseguro no backup."},
        {"absolute name",
         [](const QString& p) {
             return honest(p, simple_configuration(), {{QStringLiteral("/tmp/x.png"), png_bytes()}});
         },
         "Caminho inseguro no backup."},
        {"backslash in a name",
         [](const QString& p) {
             // The literal holds a single backslash. Windows treats it as a folder separator while
             // ZIP names use the forward slash, so the same name could mean different places.
             return honest(p, simple_configuration(), {{QStringLiteral("icons\\x.png"), png_bytes()}});
         },
         "Caminho inseguro no backup."},
        {"icon declaring one byte over its limit",
         [](const QString& p) {
             // The content is a small valid image; only the size declared in the directory is one
             // byte too large. The refusal has to come from the declared number.
             Member member{QStringLiteral("icons/button-9.png"), png_bytes(), true, MAX_ICON_BYTES + 1};
             return honest(p, simple_configuration(), {member});
         },
         "Ícone excede o limite permitido."},
        {"compression bomb",
         [](const QString& p) {
             // A run of zero bytes deflates to about a thousandth of its length, so 4 MiB shrink
             // to some 4 KiB. The name lies outside icons/, which keeps the image checks out of
             // this row.
             return honest(p, simple_configuration(),
                           {{QStringLiteral("filler.bin"), QByteArray(4 * 1024 * 1024, '\0')}});
         },
         "Taxa de compressão insegura."},
        {"uncompressed total over the limit",
         [](const QString& p) {
             QList<Member> extra;
             // Sizes as declared by the directory count, so six members claiming 9 MiB each are refused
             // before a byte of them is read.
             for (int index = 0; index < 6; ++index) {
                 // Six claims of 9 MiB make 54 MiB. The real content is 100 KiB of random letters,
                 // about 60 KiB once deflated, so the claimed ratio is around 150 to 1 and far
                 // below that of the row above. Zeros here would run into the ratio check instead.
                 extra.append({QStringLiteral("filler-%1.bin").arg(index), incompressible(100 * 1024), true,
                               9 * 1024 * 1024});
             }
             return honest(p, simple_configuration(), extra);
         },
         "Conteúdo descompactado excede o limite permitido."},
        {"member longer than it declares",
         [](const QString& p) {
             const QJsonObject configuration = simple_configuration();
             const QByteArray bytes = canonical_json_bytes(configuration);
             // Checksum and counters are computed from the full bytes and are right; only the
             // declared size is 10 too small. A reader that simply stopped at the declared length
             // would hand on cut JSON, and a different message would follow. The row asks for the
             // ZIP error.
             return write_members(
                 p, {{MANIFEST_MEMBER, canonical_json_bytes(manifest_for(bytes, configuration))},
                     {CONFIGURATION_MEMBER, bytes, true, bytes.size() - 10}});
         },
         "Arquivo ZIP corrompido."},
        {"member shorter than it declares",
         [](const QString& p) {
             const QJsonObject configuration = simple_configuration();
             const QByteArray bytes = canonical_json_bytes(configuration);
             // The opposite case: the data ends 10 bytes before the declared size is reached,
             // which must be an error too and not a short read that goes unnoticed.
             return write_members(
                 p, {{MANIFEST_MEMBER, canonical_json_bytes(manifest_for(bytes, configuration))},
                     {CONFIGURATION_MEMBER, bytes, true, bytes.size() + 10}});
         },
         "Arquivo ZIP corrompido."},
        {"damaged data (CRC)",
         [](const QString& p) {
             const QJsonObject configuration = simple_configuration();
             const QByteArray bytes = canonical_json_bytes(configuration);
             // The last flag has to leave the configuration readable inside the file, since the
             // search below looks for its plain text.
             if (!write_members(p,
                                {{MANIFEST_MEMBER, canonical_json_bytes(manifest_for(bytes, configuration))},
                                 {CONFIGURATION_MEMBER, bytes, false, 0, true}})) {
                 return false;
             }
             QFile file(p);
             file.open(QIODevice::ReadOnly);
             QByteArray whole = file.readAll();
             file.close();
             const qsizetype at = whole.indexOf("schema_version");
             // Without the text there is nothing to damage. Returning false then fails the setup
             // instead of validating an intact archive.
             if (at < 0) return false;
             // Exchanging one letter keeps the length, so sizes and offsets in the directory still
             // fit and the JSON would still parse. Only the CRC gives the change away.
             whole[at] = 'S';
             return !write_file(p, whole).isEmpty();
         },
         "Arquivo ZIP corrompido."},
        {"no configuration",
         [](const QString& p) {
             return write_members(p, {{MANIFEST_MEMBER, QByteArrayLiteral("{}")}});
         },
         "Backup incompleto."},
        {"configuration over 2 MiB",
         [](const QString& p) {
             QJsonObject configuration = simple_configuration();
             // The padding alone is as long as the limit, so the rest of the configuration takes
             // it over. It is made of random letters to keep the ratio check from answering first.
             configuration.insert(QStringLiteral("padding"),
                                  QString::fromLatin1(incompressible(MAX_CONFIGURATION_BYTES)));
             return honest(p, configuration);
         },
         "Configuração excede o limite permitido."},
        {"manifest not JSON",
         [](const QString& p) { return raw(p, "{nope", canonical_json_bytes(simple_configuration())); },
         "Manifest inválido."},
        {"configuration not an object", [](const QString& p) { return raw(p, "{}", "[1,2]"); },
         "Configuração inválido."},
        {"configuration not UTF-8", [](const QString& p) { return raw(p, "{}", "{\"a\":\"\xff\"}"); },
         "Configuração inválido."},
        {"schema version 2",
         [](const QString& p) {
             return with_manifest_change(p, {{QStringLiteral("backup_schema_version"), 2}});
         },
         "Versão de backup não suportada."},
        {"edited configuration",
         [](const QString& p) {
             const QJsonObject configuration = simple_configuration();
             const QByteArray bytes = canonical_json_bytes(configuration);
             QByteArray edited = bytes;
             // The manifest below is computed from the unedited bytes. Replacing P by Q keeps the
             // length, the JSON syntax and the counts, so the checksum is the one thing that no
             // longer fits. The row relies on the simple configuration containing the value "P".
             edited.replace("\"P\"", "\"Q\"");
             return raw(p, canonical_json_bytes(manifest_for(bytes, configuration)), edited);
         },
         "Checksum do backup inválido."},
        {"date not a string",
         [](const QString& p) {
             return with_manifest_change(p, {{QStringLiteral("created_at"), 5}});
         },
         "Data do backup inválida."},
        {"wrong panel count",
         [](const QString& p) {
             // A changed counter leaves the configuration bytes and their checksum as they were.
             // It is noticed only when the counters are compared with the panels and buttons
             // themselves.
             return with_manifest_change(p, {{QStringLiteral("panel_count"), 2}});
         },
         "Contadores do backup são inválidos."},
        {"wrong button count",
         [](const QString& p) {
             return with_manifest_change(p, {{QStringLiteral("button_count"), 0}});
         },
         "Contadores do backup são inválidos."},
        {"configuration schema 2",
         [](const QString& p) {
             QJsonObject configuration = simple_configuration();
             // This is the configuration's own schema number, separate from backup_schema_version
             // in the manifest. honest() computes the manifest after the change, so the checksum
             // matches and the number itself must be refused.
             configuration.insert(QStringLiteral("schema_version"), 2);
             return honest(p, configuration);
         },
         "Schema da configuração não suportado."},
        {"21 panels",
         [](const QString& p) {
             QJsonArray panels;
             // Positions run from 1 to 21 without a gap and each panel has a button, so nothing
             // but the count is wrong.
             for (int position = 1; position <= 21; ++position)
                 panels.append(panel(QStringLiteral("P"), position, 1));
             return honest(p, with_panels(simple_configuration(), panels));
         },
         "Quantidade de painéis inválida."},
        {"no panels",
         [](const QString& p) { return honest(p, with_panels(simple_configuration(), QJsonArray{})); },
         "Quantidade de painéis inválida."},
        {"panel not an object",
         [](const QString& p) { return honest(p, with_panels(simple_configuration(), QJsonArray{5})); },
         "Painel inválido."},
        {"panel positions 1, 3",
         [](const QString& p) {
             // Each panel is fine by itself; the second one says 3 where 2 is due. Positions have
             // to follow the order of the list without gaps.
             return honest(p,
                           with_panels(simple_configuration(), QJsonArray{panel(QStringLiteral("A"), 1, 1),
                                                                          panel(QStringLiteral("B"), 3, 1)}));
         },
         "Dados do painel inválidos."},
        {"panel name of 25 characters",
         [](const QString& p) {
             // Position and button count are correct here because the same message also covers bad
             // positions; a second fault would hide whether the length was looked at.
             return honest(p,
                           with_panels(simple_configuration(), QJsonArray{panel(QString(25, u'n'), 1, 1)}));
         },
         "Dados do painel inválidos."},
        {"blank panel name",
         [](const QString& p) {
             // Three blanks are not an empty string, so a test for emptiness alone would accept
             // them.
             return honest(
                 p, with_panels(simple_configuration(), QJsonArray{panel(QStringLiteral("   "), 1, 1)}));
         },
         "Dados do painel inválidos."},
        {"panel with 25 buttons",
         [](const QString& p) {
             return honest(
                 p, with_panels(simple_configuration(), QJsonArray{panel(QStringLiteral("A"), 1, 25)}));
         },
         "Quantidade de botões inválida."},
        {"panel with no buttons",
         [](const QString& p) {
             return honest(p,
                           with_panels(simple_configuration(), QJsonArray{panel(QStringLiteral("A"), 1, 0)}));
         },
         "Quantidade de botões inválida."},
        {"button position 2 first",
         [](const QString& p) {
             // The first button has to be at position 1. The manifest counters do not depend on
             // positions, so they still agree.
             return honest(p, with_button(simple_configuration(), {{QStringLiteral("position"), 2}}));
         },
         "Posição de botão inválida."},
        {"button name of 201 characters",
         [](const QString& p) {
             return honest(
                 p, with_button(simple_configuration(), {{QStringLiteral("name"), QString(201, u'b')}}));
         },
         "Nome de botão inválido."},
        {"unknown icon kind",
         [](const QString& p) {
             // The kind decides which other keys an icon has, such as value, icon_id or path. A
             // kind that is not known is refused rather than treated like "none".
             return honest(p,
                           with_button(simple_configuration(),
                                       {{QStringLiteral("icon"),
                                         QJsonObject{{QStringLiteral("kind"), QStringLiteral("emoji")}}}}));
         },
         "Referência de ícone inválida."},
        {"text icon of 33 characters",
         [](const QString& p) {
             return honest(p, with_button(simple_configuration(),
                                          {{QStringLiteral("icon"),
                                            QJsonObject{{QStringLiteral("kind"), QStringLiteral("text")},
                                                        {QStringLiteral("value"), QString(33, u't')}}}}));
         },
         "Ícone textual inválido."},
        {"unknown official icon",
         [](const QString& p) {
             return honest(p,
                           with_button(simple_configuration(),
                                       {{QStringLiteral("icon"),
                                         QJsonObject{{QStringLiteral("kind"), QStringLiteral("official")},
                                                     {QStringLiteral("icon_id"), QStringLiteral("NOPE")}}}}));
         },
         "Ícone oficial inválido."},
        {"asset outside icons/",
         [](const QString& p) {
             // No such member is in the archive either, yet the expected message is about the
             // reference and not about a missing asset: the path is judged before the member is
             // looked up.
             return honest(p, with_button(simple_configuration(),
                                          {{QStringLiteral("icon"), asset_icon(QStringLiteral("x.png"))}}));
         },
         "Asset de ícone inválido."},
        {"asset with an unknown role",
         [](const QString& p) {
             // The referenced image is added to the archive, which leaves the role as the only
             // thing to object to.
             return honest(
                 p,
                 with_button(simple_configuration(),
                             {{QStringLiteral("icon"),
                               asset_icon(QStringLiteral("icons/button-1.png"), QStringLiteral("other"))}}),
                 {{QStringLiteral("icons/button-1.png"), png_bytes()}});
         },
         "Papel do asset de ícone inválido."},
        {"13 actions",
         [](const QString& p) {
             return honest(p,
                           with_button(simple_configuration(), {{QStringLiteral("actions"), actions(13)}}));
         },
         "Ações do botão inválidas."},
        {"action positions out of order",
         [](const QString& p) {
             QJsonArray list = actions(2);
             QJsonObject first = list.at(0).toObject();
             // Both actions now say 2. The first one, where 1 is due, already breaks the order.
             first.insert(QStringLiteral("position"), 2);
             list.replace(0, first);
             return honest(p, with_button(simple_configuration(), {{QStringLiteral("actions"), list}}));
         },
         "Posição de ação inválida."},
        {"invalid action value",
         [](const QString& p) {
             // Type and position are right; "soon" is not the number that a wait needs. Type and
             // value are judged together and share one message.
             return honest(
                 p, with_button(simple_configuration(),
                                {{QStringLiteral("actions"),
                                  QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("wait")},
                                                         {QStringLiteral("value"), QStringLiteral("soon")},
                                                         {QStringLiteral("position"), 1}}}}}));
         },
         "Tipo ou valor de ação inválido."},
        {"two buttons with one source id",
         [](const QString& p) {
             // with_button reaches only the first button, so the second is changed here with the
             // same steps of copying, editing and writing back. The first panel must have two
             // buttons, and the clash rests on the first of them carrying id 1 already.
             QJsonObject configuration = simple_configuration(2);
             QJsonArray panels = configuration.value(QStringLiteral("panels")).toArray();
             QJsonObject first_panel = panels.at(0).toObject();
             QJsonArray buttons = first_panel.value(QStringLiteral("buttons")).toArray();
             QJsonObject second = buttons.at(1).toObject();
             second.insert(QStringLiteral("source_button_id"), 1);
             buttons.replace(1, second);
             first_panel.insert(QStringLiteral("buttons"), buttons);
             panels.replace(0, first_panel);
             configuration.insert(QStringLiteral("panels"), panels);
             return honest(p, configuration);
         },
         "ID de origem do botão inválido."},
        {"setting other than the theme",
         [](const QString& p) {
             QJsonObject configuration = simple_configuration();
             // insert replaces the whole settings object, so "language" is its only key. A setting
             // that is not portable is refused, not skipped.
             configuration.insert(QStringLiteral("settings"),
                                  QJsonObject{{QStringLiteral("language"), QStringLiteral("en")}});
             return honest(p, configuration);
         },
         "Configurações portáveis inválidas."},
        {"asset member missing",
         [](const QString& p) {
             // The reference is well formed but no extra member is passed. The reverse is allowed:
             // an icon member that no button refers to is accepted, as the honest archive below
             // shows.
             return honest(
                 p,
                 with_button(simple_configuration(),
                             {{QStringLiteral("icon"), asset_icon(QStringLiteral("icons/button-1.png"))}}));
         },
         "Asset de ícone ausente."},
        {"icon member that is not an image",
         [](const QString& p) {
             // The name ends in .png and passes the extension check, so the refusal must come from
             // reading the bytes as an image.
             return honest(p, simple_configuration(),
                           {{QStringLiteral("icons/button-1.png"), "not a picture"}});
         },
         "Conteúdo de ícone inválido."},
        {"icon 5000 pixels wide",
         [](const QString& p) {
             // 5000 by 2 is just 10,000 pixels and a small file. It is the width that is refused;
             // an image 4096 pixels wide is accepted below.
             return honest(p, simple_configuration(),
                           {{QStringLiteral("icons/button-1.png"), png_bytes(5000, 2)}});
         },
         "Conteúdo de ícone inválido."},
        {"icon member with a foreign extension",
         [](const QString& p) {
             // The bytes are a valid PNG, so the extension is checked for itself and not only the
             // content.
             return honest(p, simple_configuration(), {{QStringLiteral("icons/button-1.svg"), png_bytes()}});
         },
         "Formato de ícone inválido."},
    };
    return table;
}

// Turns the outcome into one string, so a test can compare it and a failure prints the message
// that came instead. Only BackupArchiveError counts as a refusal; another exception leaves this
// function and fails the test. An empty email means that no particular account is expected.
QString refusal(const QString& path, const QString& email = {}) {
    try {
        (void)validate_backup_archive(path, email);
    } catch (const BackupArchiveError& error) {
        return error.message();
    }
    return QStringLiteral("<accepted>");
}

}  // namespace

// The tests that need files write them into a temporary folder of their own, so they share nothing
// but the constant table above and can run in any order or alone.
class TestBackupValidation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the function with the _data suffix first and then runs the test once for each
    // row. A row carries only an index, because an int needs no metatype registration while
    // HostileArchive would.
    void hostile_archive_is_refused_data() {
        QTest::addColumn<int>("index");
        for (int index = 0; index < hostile_archives().size(); ++index) {
            QTest::newRow(hostile_archives().at(index).name) << index;
        }
    }
    void hostile_archive_is_refused() {
        QFETCH(int, index);
        const HostileArchive& hostile = hostile_archives().at(index);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("backup.zip"));
        // Checked on its own, so an archive that could not be built shows up as a setup failure
        // and not as a wrong message.
        QVERIFY(hostile.write(path));
        // The table holds UTF-8 bytes with accented letters, hence fromUtf8.
        QCOMPARE(refusal(path), QString::fromUtf8(hostile.message));
    }

    void honest_archives_are_accepted() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ok.zip"));
        // No actions, no source ids, an asset with and without a role, 100 members in all.
        QJsonObject configuration =
            with_button(simple_configuration(),
                        {{QStringLiteral("icon"), asset_icon(QStringLiteral("icons/button-1.png"))}});
        QList<Member> extra{{QStringLiteral("icons/button-1.png"), png_bytes(4096, 1)}};
        // 97 icons, the one above, the manifest and the configuration make 100 members, one fewer
        // than the refused archive has.
        for (int index = 0; index < 97; ++index) {
            extra.append({QStringLiteral("icons/extra-%1.png").arg(index), png_bytes()});
        }
        QVERIFY(honest(path, configuration, extra));
        // Asked first through refusal(), so that a failure names the reason; the call after it
        // fetches the result.
        QCOMPARE(refusal(path), QStringLiteral("<accepted>"));
        const ValidatedBackup backup = validate_backup_archive(path);
        // 97 + 1 icons. Members that no button refers to are returned as well, while manifest and
        // configuration are not counted.
        QCOMPARE(backup.icons.size(), 98);
        QCOMPARE(backup.icons.value(QStringLiteral("icons/button-1.png")), png_bytes(4096, 1));
    }

    void archive_belongs_to_one_account() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mine.zip"));
        QVERIFY(write_archive(path, simple_configuration(), {}, QStringLiteral("Ana@Example.com")));
        // Case and surrounding blanks must not matter, since the same address may be typed in
        // different ways.
        QCOMPARE(refusal(path, QStringLiteral("  ana@example.COM ")), QStringLiteral("<accepted>"));
        QCOMPARE(refusal(path, QStringLiteral("other@example.com")),
                 QStringLiteral("Backup pertence a outra Conta Google."));
        // No expected account: a file the user picked is accepted whoever wrote it.
        QCOMPARE(refusal(path), QStringLiteral("<accepted>"));
    }

    void archive_size_limit_is_inclusive() {
        QTemporaryDir dir;
        // The content is no ZIP at either size, so neither file can be accepted. Which of the two
        // messages comes back shows which check was reached.
        const QString at_limit =
            write_file(dir.filePath(QStringLiteral("a.zip")), QByteArray(MAX_BACKUP_BYTES, 'z'));
        const QString over =
            write_file(dir.filePath(QStringLiteral("b.zip")), QByteArray(MAX_BACKUP_BYTES + 1, 'z'));
        // At the limit the file gets past the size check and fails as a ZIP; one byte more fails the size.
        QCOMPARE(refusal(at_limit), QStringLiteral("Arquivo ZIP corrompido."));
        QCOMPARE(refusal(over), QStringLiteral("Arquivo de backup inválido ou excessivo."));
        // A missing file gets the same message as one that is too large, so callers cannot tell
        // these cases apart by the text.
        QCOMPARE(refusal(dir.filePath(QStringLiteral("missing.zip"))),
                 QStringLiteral("Arquivo de backup inválido ou excessivo."));
        // A folder does exist, but it is not a file that could be read as an archive.
        QCOMPARE(refusal(dir.path()), QStringLiteral("Arquivo de backup inválido ou excessivo."));
    }

    // With a compressed size of 0 the ratio has no value, so such a member has to be let through
    // before any division. The row also shows that an extra member outside icons/ does not spoil a
    // backup.
    void zero_compressed_size_escapes_the_ratio_test() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("empty.zip"));
        QVERIFY(honest(path, simple_configuration(), {{QStringLiteral("notes.txt"), QByteArray()}}));
        QCOMPARE(refusal(path), QStringLiteral("<accepted>"));
    }

    // The checksum is taken over these bytes, so the same configuration must give the same text
    // each time. Keys are sorted by character code at every level, which puts "Z" before "a" and
    // "x" before "y". No blanks are added, the whole number 2 has no decimal point, and accents
    // and the emoji stay raw UTF-8; only the quotes and the line break are escaped.
    void canonical_json_is_sorted_compact_and_raw() {
        const QJsonObject value{
            {QStringLiteral("b"), QJsonArray{1, true, QJsonValue::Null}},
            {QStringLiteral("a"), QStringLiteral("Olá \"x\"\n🌐")},
            {QStringLiteral("Z"), QJsonObject{{QStringLiteral("y"), 2}, {QStringLiteral("x"), 1.5}}}};
        QCOMPARE(canonical_json_bytes(value),
                 QByteArray("{\"Z\":{\"x\":1.5,\"y\":2},\"a\":\"Olá \\\"x\\\"\\n🌐\",\"b\":[1,true,null]}"));
        // Hashing trims and lowers the address first, which is what lets the account check above
        // ignore case and blanks.
        QCOMPARE(hash_email(QStringLiteral(" A@B.c ")), hash_email(QStringLiteral("a@b.c")));
        QCOMPARE(hash_email(QStringLiteral("a@b.c")).size(), 64);
    }
};

QTEST_GUILESS_MAIN(TestBackupValidation)
#include "test_backup_validation.moc"
