// Restores the archive named on the command line into the data home of the environment, drawing every
// template picture (slowly, when asked), so a test can kill it at any moment of the restore.

#include "backup/backup_restore.h"

#include <QCoreApplication>
#include <QImage>
#include <QThread>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2) return 2;
    const int draw_pause_ms = argc > 2 ? std::atoi(argv[2]) : 0;
    nuvero::backup::RestorePictures pictures;
    pictures.render_official_icon = [draw_pause_ms](const QString&) {
        if (draw_pause_ms > 0) QThread::msleep(static_cast<unsigned long>(draw_pause_ms));
        QImage image(128, 128, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        return image;
    };
    std::puts("RESTORING");
    std::fflush(stdout);
    try {
        (void)nuvero::backup::apply_backup_archive(QString::fromLocal8Bit(argv[1]), QString(), pictures);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::puts("RESTORED");
    return 0;
}
