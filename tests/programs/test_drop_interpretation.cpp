// What dropped and chosen items turn out to be: files, folders, programs, desktop entries, Internet
// shortcuts and links to links.

#include "programs/drop_interpretation.h"
#include "programs/installed_apps.h"
#include "programs/internet_shortcuts.h"
#include "programs/xdg_tree.h"

#include <QMimeData>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace nuvero::programs;

// Most tests are tables: a row gives file content and the expected result, and the test writes
// that content into a temporary tree and interprets the path. The text {items} in a row stands for
// the folder of the current tree, whose real path is not known when the rows are built.
class TestDropInterpretation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // Runs before every test and every data row, so each starts with a new tree and files of
        // one row cannot affect another.
        tree_ = std::make_unique<XdgTree>();
        QVERIFY(tree_->valid());
        // Fixes the language, so the names expected from desktop entries do not depend on the
        // machine's locale.
        set_program_names_language(u"pt-BR"_s);
        items_ = tree_->root.filePath(u"items"_s);
        QDir().mkpath(items_);
    }

    void paths_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");  // {items} for the items folder; "" for none
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("detail");  // reason, or the target's path/URI for programs

        // The slash at the end tells paths() to create a folder instead of a file.
        QTest::newRow("folder") << u"Fotos/"_s << QByteArray() << false << DROP_KIND_FOLDER
                                << u"{items}/Fotos"_s << u"Fotos"_s << u""_s;
        // Only the last suffix is dropped from the display name: "relatorio.final.pdf" becomes
        // "relatorio.final".
        QTest::newRow("document") << u"relatorio.final.pdf"_s << QByteArray("pdf") << false << DROP_KIND_FILE
                                  << u"{items}/relatorio.final.pdf"_s << u"relatorio.final"_s << u""_s;
        QTest::newRow("executable") << u"ferramenta"_s << QByteArray("#!/bin/sh\n") << true
                                    << DROP_KIND_PROGRAM << u"{items}/ferramenta"_s << u"ferramenta"_s
                                    << u"{items}/ferramenta"_s;
        // An executable called Update is shown under another name, while its path and launch key
        // still point to the file itself.
        QTest::newRow("updater renamed")
            << u"Update"_s << QByteArray("#!/bin/sh\n") << true << DROP_KIND_PROGRAM << u"{items}/Update"_s
            << u"Discord"_s << u"{items}/Update"_s;
        // The executable bit alone does not make a program; a .txt file with the bit set stays a
        // file.
        QTest::newRow("executable document stays a file")
            << u"notas.txt"_s << QByteArray("x") << true << DROP_KIND_FILE << u"{items}/notas.txt"_s
            << u"notas"_s << u""_s;
        // The file has no executable bit and is a program all the same. With the language set to
        // pt-BR the name comes from Name[pt_BR], and the launch key is the path of the entry, not
        // its Exec line.
        QTest::newRow("application entry") << u"calc.desktop"_s
                                           << QByteArray(
                                                  "[Desktop "
                                                  "Entry]\nType=Application\nName=Calculator\nName[pt_BR]="
                                                  "Calculadora\nExec=true\nIcon=calc\n")
                                           << false << DROP_KIND_PROGRAM << u"{items}/calc.desktop"_s
                                           << u"Calculadora"_s << u"{items}/calc.desktop"_s;
        QTest::newRow("hidden entry")
            << u"h.desktop"_s
            << QByteArray("[Desktop Entry]\nType=Application\nName=H\nExec=true\nHidden=true\n") << false
            << DROP_KIND_UNSUPPORTED << u""_s << u""_s << u"Atalho sem destino compativel"_s;
        // TryExec names a program that does not exist, which is enough to rule the entry out.
        QTest::newRow("entry whose program is missing")
            << u"t.desktop"_s
            << QByteArray("[Desktop Entry]\nType=Application\nName=T\nExec=x\nTryExec=/nao/existe\n") << false
            << DROP_KIND_UNSUPPORTED << u""_s << u""_s << u"Atalho sem destino compativel"_s;
        // For a link the path column holds the address, and the name comes from the Name key and
        // not from the file name.
        QTest::newRow("link entry to a site")
            << u"site.desktop"_s
            << QByteArray("[Desktop Entry]\nType=Link\nName=Site\nURL=https://exemplo.com.br/a\n") << false
            << DROP_KIND_URL << u"https://exemplo.com.br/a"_s << u"Site"_s << u""_s;
        QTest::newRow("url to a site")
            << u"Noticias.url"_s << QByteArray("[InternetShortcut]\r\nURL=https://noticias.exemplo/\r\n")
            << false << DROP_KIND_URL << u"https://noticias.exemplo/"_s << u"Noticias"_s << u""_s;
        // A scheme that belongs to a launcher makes the shortcut a program. The path stays that of
        // the .url file, while the launch key is the address inside it.
        QTest::newRow("url to a launcher")
            << u"Jogo.url"_s
            << QByteArray("[InternetShortcut]\nURL=steam://rungameid/42\nIconFile=jogo.png\n") << false
            << DROP_KIND_PROGRAM << u"{items}/Jogo.url"_s << u"Jogo"_s << u"steam://rungameid/42"_s;
        QTest::newRow("url to a script")
            << u"Mau.url"_s << QByteArray("[InternetShortcut]\nURL=javascript:alert(1)\n") << false
            << DROP_KIND_UNSUPPORTED << u""_s << u""_s << LINK_NOT_IDENTIFIED;
        // A single letter before the colon looks like a drive letter, so "c:foo" must not pass as
        // a launcher address.
        QTest::newRow("url with a one-letter scheme")
            << u"Disco.url"_s << QByteArray("[InternetShortcut]\nURL=c:foo\n") << false
            << DROP_KIND_UNSUPPORTED << u""_s << u""_s << LINK_NOT_IDENTIFIED;
        // The address itself is valid but stands under another section, so it must not be picked
        // up.
        QTest::newRow("url without a section")
            << u"Vazio.url"_s << QByteArray("[Outro]\nURL=https://a.b/\n") << false << DROP_KIND_UNSUPPORTED
            << u""_s << u""_s << LINK_NOT_IDENTIFIED;
        // Key names are compared without regard to case, so URL and url count as the same key
        // given twice, and the shortcut is refused instead of one of them being chosen.
        QTest::newRow("url with a key twice")
            << u"Duplo.url"_s << QByteArray("[InternetShortcut]\nURL=https://a.b/\nurl=https://c.d/\n")
            << false << DROP_KIND_UNSUPPORTED << u""_s << u""_s << LINK_NOT_IDENTIFIED;
        // The address is fine and the rest is filler: 36 bytes of shortcut plus 70000 semicolons
        // make 70036 bytes, so only the size can be the cause of the refusal.
        QTest::newRow("url too large")
            << u"Grande.url"_s
            << QByteArray("[InternetShortcut]\nURL=https://a.b/\n") + QByteArray(70000, ';') << false
            << DROP_KIND_UNSUPPORTED << u""_s << u""_s << LINK_NOT_IDENTIFIED;
        QTest::newRow("windows shortcut")
            << u"Atalho.lnk"_s << QByteArray("L") << false << DROP_KIND_UNSUPPORTED << u""_s << u""_s
            << u"Atalho nao suportado"_s;
        QTest::newRow("menu folder") << u"Menu.desktop"_s
                                     << QByteArray("[Desktop Entry]\nType=Directory\nName=Menu\n") << false
                                     << DROP_KIND_UNSUPPORTED << u""_s << u""_s << u"Atalho nao suportado"_s;
    }

    void paths() {
        QFETCH(QString, relative);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, detail);
        QString item = items_ + u'/' + relative;
        if (relative.endsWith(u'/')) {
            QDir().mkpath(item);
            // Removes the slash, so interpret_path() gets the folder in the form a dropped path
            // has, and the result can equal "{items}/Fotos".
            item.chop(1);
        } else {
            XdgTree::write(items_, relative, content, executable);
        }
        const DropTarget target = interpret_path(item);
        QCOMPARE(target.kind, kind);
        // For unsupported items the detail column is the expected reason; path and name are not
        // compared, so the test ends here.
        if (kind == DROP_KIND_UNSUPPORTED) {
            QCOMPARE(target.reason, detail);
            return;
        }
        QVERIFY(target.reason.isEmpty());
        // Comparing with a filled optional makes a missing path fail, where a plain string could
        // let it pass as empty. The column value is copied first because replace() changes the
        // string in place.
        QCOMPARE(target.path, std::optional(QString(path).replace(u"{items}"_s, items_)));
        QCOMPARE(target.display_name, std::optional(name));
        if (kind == DROP_KIND_PROGRAM) {
            QVERIFY(target.program_target);
            // The detail column now holds the launch key. For the launcher row it is the address
            // itself, which contains no {items} and so passes through unchanged.
            QCOMPARE(nuvero::model::program_target_launch_key(*target.program_target),
                     QString(detail).replace(u"{items}"_s, items_));
        }
    }

    void launcher_links_keep_their_shortcut_and_icon() {
        // The address is in quotes and IconIndex is not a number; neither may stop the shortcut
        // from being recognised as a launcher link.
        XdgTree::write(
            items_, u"Jogo.url"_s,
            "[InternetShortcut]\nURL=\"steam://rungameid/42\"\nIconFile=icons/jogo.png\nIconIndex=x\n");
        const DropTarget target = interpret_path(items_ + u"/Jogo.url"_s);
        QCOMPARE(target.program_target->target_kind, u"launcher_uri"_s);
        QCOMPARE(target.program_target->source_shortcut, items_ + u"/Jogo.url"_s);
        // A relative IconFile is resolved against the folder of the shortcut. The test never
        // creates the icon, so the path is expected even though no such file exists.
        QCOMPARE(target.program_target->icon_file, items_ + u"/icons/jogo.png"_s);
        QCOMPARE(target.icon_source.toString(), items_ + u"/icons/jogo.png"_s);
    }

    void shortcut_text_encodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = u"[InternetShortcut]\r\nURL=https://ação.exemplo/\r\n"_s;
        // Both UTF-16 forms are built byte by byte after their byte order mark. The first
        // character, U+005B, becomes 5B 00 in little-endian and 00 5B in big-endian.
        QByteArray utf16le("\xFF\xFE");
        for (const QChar c : text) utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        QByteArray utf16be("\xFE\xFF");
        for (const QChar c : text) utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        QTest::newRow("utf-8 with mark") << "\xEF\xBB\xBF" + text.toUtf8();
        QTest::newRow("utf-16 little-endian") << utf16le;
        QTest::newRow("utf-16 big-endian") << utf16be;
        // Without a mark, the bytes E7 E3 for "çã" are not valid UTF-8, so the reader has to fall
        // back to Latin-1 to get the address right.
        QTest::newRow("latin-1") << text.toLatin1();
    }

    void shortcut_text_encodings() {
        QFETCH(QByteArray, bytes);
        XdgTree::write(items_, u"Site.url"_s, bytes);
        QCOMPARE(read_internet_shortcut(items_ + u"/Site.url"_s).url, u"https://ação.exemplo/"_s);
    }

    void links_are_followed_one_level_only_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("kind");
        QTest::newRow("url to a document")
            << u"doc.url"_s << QByteArray("[InternetShortcut]\nURL=file://{items}/a.txt\n") << DROP_KIND_FILE;
        // The address may also be a plain absolute path with no file scheme, and a folder is as
        // good a destination as a file.
        QTest::newRow("url to a local path")
            << u"doc.url"_s << QByteArray("[InternetShortcut]\nURL={items}/Fotos\n") << DROP_KIND_FOLDER;
        QTest::newRow("url to an application entry")
            << u"app.url"_s << QByteArray("[InternetShortcut]\nURL=file://{items}/app.desktop\n")
            << DROP_KIND_PROGRAM;
        QTest::newRow("url to itself")
            << u"self.url"_s << QByteArray("[InternetShortcut]\nURL=file://{items}/self.url\n")
            << DROP_KIND_UNSUPPORTED;
        // inner.url leads to a web site and would be accepted when dropped by itself. Reached
        // through another shortcut it is refused, which is the limit this test guards.
        QTest::newRow("url to another url")
            << u"outer.url"_s << QByteArray("[InternetShortcut]\nURL=file://{items}/inner.url\n")
            << DROP_KIND_UNSUPPORTED;
        QTest::newRow("url to a link entry")
            << u"outer.url"_s << QByteArray("[InternetShortcut]\nURL={items}/site.desktop\n")
            << DROP_KIND_UNSUPPORTED;
        // Desktop entries of type Link follow the same limit, here with a file that names itself
        // and would otherwise be followed without end.
        QTest::newRow("link entry to itself")
            << u"self.desktop"_s
            << QByteArray("[Desktop Entry]\nType=Link\nName=Eu\nURL=file://{items}/self.desktop\n")
            << DROP_KIND_UNSUPPORTED;
        QTest::newRow("link entry to a url")
            << u"outer.desktop"_s
            << QByteArray("[Desktop Entry]\nType=Link\nName=L\nURL=file://{items}/inner.url\n")
            << DROP_KIND_UNSUPPORTED;
        // A file address with a host name is not a local path, so it must not be read as /a.txt on
        // this machine.
        QTest::newRow("file on another host")
            << u"remote.url"_s << QByteArray("[InternetShortcut]\nURL=file://servidor/a.txt\n")
            << DROP_KIND_UNSUPPORTED;
    }

    void links_are_followed_one_level_only() {
        QFETCH(QString, first);
        QFETCH(QByteArray, content);
        QFETCH(QString, kind);
        QDir().mkpath(items_ + u"/Fotos"_s);
        XdgTree::write(items_, u"a.txt"_s, "texto");
        XdgTree::write(items_, u"app.desktop"_s, "[Desktop Entry]\nType=Application\nName=App\nExec=true\n");
        XdgTree::write(items_, u"inner.url"_s, "[InternetShortcut]\nURL=https://exemplo.com/\n");
        XdgTree::write(items_, u"site.desktop"_s,
                       "[Desktop Entry]\nType=Link\nName=S\nURL=https://exemplo.com/\n");
        // Written after the shared files, with {items} replaced by the real folder, so each
        // destination exists and a refusal cannot come from a missing file.
        XdgTree::write(items_, first, QByteArray(content).replace("{items}", items_.toUtf8()));
        const DropTarget target = interpret_path(items_ + u'/' + first);
        QCOMPARE(target.kind, kind);
        if (kind == DROP_KIND_UNSUPPORTED) QCOMPARE(target.reason, LINK_NOT_IDENTIFIED);
    }

    void classifying_link_addresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("kind");
        // The scheme is recognised whatever its case.
        QTest::newRow("https") << u"HTTPS://a.b"_s << u"web"_s;
        QTest::newRow("file") << u"file:///tmp/a"_s << u"file"_s;
        QTest::newRow("absolute path") << u"/tmp/a"_s << u"local_path"_s;
        QTest::newRow("launcher") << u"spotify:track:1"_s << u"launcher_uri"_s;
        // This and the next two have well-formed schemes but must not be taken for launchers,
        // unlike the row above them.
        QTest::newRow("vbscript") << u"vbscript:x"_s << u"invalid"_s;
        QTest::newRow("data") << u"data:text/plain,x"_s << u"invalid"_s;
        QTest::newRow("shell") << u"shell:AppsFolder\\a!b"_s << u"invalid"_s;
        QTest::newRow("no scheme") << u"exemplo"_s << u"invalid"_s;
        // One control character spoils an address that would otherwise be classed as web.
        QTest::newRow("control character") << u"https://a.b/\u0001"_s << u"invalid"_s;
        // Spaces only, which must count as no address at all.
        QTest::newRow("empty") << u"  "_s << u"invalid"_s;
    }

    void classifying_link_addresses() {
        QFETCH(QString, url);
        QFETCH(QString, kind);
        QCOMPARE(classify_shortcut_url(url), kind);
    }

    void external_drops_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("with_urls");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Only the first address decides: a.txt comes before the folder Fotos, so the result is a
        // file.
        QTest::newRow("first of several files")
            << QList<QUrl>{QUrl::fromLocalFile(u"{items}/a.txt"_s), QUrl::fromLocalFile(u"{items}/Fotos"_s)}
            << true << true << DROP_KIND_FILE << u""_s;
        QTest::newRow("web address") << QList<QUrl>{QUrl(u"https://exemplo.com/"_s)} << true << true
                                     << DROP_KIND_URL << u""_s;
        QTest::newRow("remote file") << QList<QUrl>{QUrl(u"sftp://host/a"_s)} << true << false
                                     << DROP_KIND_UNSUPPORTED << u"Item sem caminho local"_s;
        // Accepting a drag and interpreting the drop are separate steps. The first looks at the
        // kind of address and says yes; the second finds that the path does not exist and gives
        // the reason.
        QTest::newRow("missing file") << QList<QUrl>{QUrl::fromLocalFile(u"{items}/nada"_s)} << true << true
                                      << DROP_KIND_UNSUPPORTED << u"Caminho inexistente"_s;
        // No addresses are set at all here, which with_urls keeps apart from setting an empty
        // list.
        QTest::newRow("text only") << QList<QUrl>{} << false << false << DROP_KIND_UNSUPPORTED
                                   << u"Sem URL local"_s;
    }

    void external_drops() {
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, with_urls);
        QFETCH(bool, accepted);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QDir().mkpath(items_ + u"/Fotos"_s);
        XdgTree::write(items_, u"a.txt"_s, "texto");
        QList<QUrl> resolved;
        // Only local addresses hold the {items} placeholder; web and remote ones are passed on as
        // they are.
        for (const QUrl& url : urls)
            resolved.append(url.isLocalFile()
                                ? QUrl::fromLocalFile(url.toLocalFile().replace(u"{items}"_s, items_))
                                : url);
        QMimeData data;
        if (with_urls) data.setUrls(resolved);
        // Text is present in every row, so the text-only row also shows that text by itself does
        // not make a drag acceptable.
        data.setText(u"texto"_s);
        QCOMPARE(can_accept_external_mime(&data), accepted);
        const DropTarget target = interpret_external_drop(&data);
        QCOMPARE(target.kind, kind);
        QCOMPARE(target.reason, reason);
        // A null pointer must give a reason of its own and not crash.
        QCOMPARE(interpret_external_drop(nullptr).reason, u"Dados ausentes"_s);
    }

private:
    std::unique_ptr<XdgTree> tree_;
    QString items_;
};

QTEST_GUILESS_MAIN(TestDropInterpretation)
#include "test_drop_interpretation.moc"
