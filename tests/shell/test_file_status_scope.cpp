// Answers about picture files inside one sync: asked once per path, updated by the writers, gone with
// the scope.

#include "shell/file_status_scope.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace nuvero;
using namespace Qt::StringLiterals;

class TestFileStatusScope : public QObject {
    Q_OBJECT

private:
    // Leaves an empty file, closed when the QFile goes out of scope. It writes behind the back of
    // the status functions, so a remembered answer stays as it was.
    static void touch(const QString& path) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    // With no scope alive nothing is remembered: the answer turns from false to true as soon as
    // the file exists.
    void without_a_scope_every_question_looks() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.png"_s);
        QVERIFY(!shell::is_regular_file(path));
        touch(path);
        QVERIFY(shell::is_regular_file(path));
        // A folder exists on disk but does not count as a regular file.
        QVERIFY(!shell::is_regular_file(dir.path()));
        // There is no scope to hold the note, so the content stays unknown afterwards.
        shell::note_file_content(path, "x");
        QVERIFY(!shell::is_file_content_known(path, "x"));
    }

    void a_scope_answers_once_per_path() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.png"_s);
        touch(path);
        {
            const shell::FileStatusScope scope;
            QVERIFY(shell::is_regular_file(path));
            QVERIFY(QFile::remove(path));
            QVERIFY(shell::is_regular_file(path));  // the snapshot taken at the first question
            {
                // The end of this inner scope must not clear the answers either: the question
                // after it still gets true for a file already removed.
                const shell::FileStatusScope inner;  // nested scopes share the outer answers
                QVERIFY(shell::is_regular_file(path));
            }
            QVERIFY(shell::is_regular_file(path));
            // Drops the remembered true, so the next question looks at the disk and finds the file
            // gone.
            shell::forget_file(path);
            QVERIFY(!shell::is_regular_file(path));
        }
        QVERIFY(!shell::is_regular_file(path));
    }

    // b.png is never written to disk, so each true below can come only from the note, which also
    // replaces the false remembered by the first question.
    void writers_update_the_answers() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"b.png"_s);
        const shell::FileStatusScope scope;
        QVERIFY(!shell::is_regular_file(path));
        shell::note_file_content(path, "png bytes");
        QVERIFY(shell::is_regular_file(path));
        QVERIFY(shell::is_file_content_known(path, "png bytes"));
        QVERIFY(!shell::is_file_content_known(path, "other bytes"));
        shell::forget_file(path);
        QVERIFY(!shell::is_file_content_known(path, "png bytes"));
    }

    // This thread remembers false before the file is made. The second thread has no scope of its
    // own, so it looks at the disk and sees the file.
    void each_thread_has_its_own_answers() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"c.png"_s);
        const shell::FileStatusScope scope;
        QVERIFY(!shell::is_regular_file(path));
        touch(path);
        bool seen_elsewhere = false;
        std::unique_ptr<QThread> thread(
            QThread::create([&] { seen_elsewhere = shell::is_regular_file(path); }));
        thread->start();
        // The flag is written by the other thread and may be read only once that thread has ended.
        QVERIFY(thread->wait(10000));
        QVERIFY(seen_elsewhere);
        QVERIFY(!shell::is_regular_file(path));
    }
};

QTEST_GUILESS_MAIN(TestFileStatusScope)
#include "test_file_status_scope.moc"
