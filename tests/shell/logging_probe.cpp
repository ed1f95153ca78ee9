// A small program for the logging tests: sets logging up, writes the kinds of output the Studio writes,
// and ends the way the mode asks.

#include "shell/logging.h"
#include "shell/output_capture.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

using namespace nuvero::shell;

constexpr int LONG_LINE_TAIL = 3 * 4096;

int main(int argc, char** argv) {
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto first = configure_logging();
    const auto second = configure_logging();
    std::printf("second_configure_returned=%s\n", second ? "path" : "nothing");
    std::fflush(stdout);
    if (!first) return 3;
    if (mode == u"long-line") {
        // One line longer than the capture keeps whole: '#' up to argv[2] bytes from the capture's cut, then
        // argv[3] (a secret, or accented text that a byte cut would split), then enough '-' that the line
        // is cut whatever sizes the reads come in.
        const int offset = argc > 2 ? std::atoi(argv[2]) : 0;
        const QByteArray filler(OutputCapture::MAX_LINE_BYTES + offset, '#');
        const QByteArray line =
            filler + QByteArray(argc > 3 ? argv[3] : "") + QByteArray(LONG_LINE_TAIL, '-') + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
        shutdown_logging();
        return 0;
    }
    print_line(QStringLiteral("[PROBE] token refresh_token=abc123, rest stays"));
    print_error_line(QStringLiteral("[PROBE] Authorization: Bearer s3cr3t"));
    std::printf("partial ");
    std::fflush(stdout);
    std::printf("line joined   \n\n   \n");
    std::fflush(stdout);
    qWarning("qt warning with access_token=zzz");
    qInfo("qt info line");
    std::printf("rest without line feed");
    std::fflush(stdout);
    if (mode == u"throw") throw std::runtime_error("boom client_secret=hidden");
    if (mode == u"thread-throw") {
        std::thread([] { throw std::logic_error("worker failed"); }).join();
    }
    shutdown_logging();
    return 0;
}
