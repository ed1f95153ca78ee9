#pragma once
// A private set of XDG data folders for one test: a user folder, two system folders, a Flatpak export and
// a Snap export, with helpers to write desktop entries and icon theme files into them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTemporaryDir>

class XdgTree {
public:
    XdgTree() {
        user = root.filePath(QStringLiteral("home/.local/share"));
        system = root.filePath(QStringLiteral("usr/share"));
        flatpak = root.filePath(QStringLiteral("var/lib/flatpak/exports/share"));
        snap = root.filePath(QStringLiteral("var/lib/snapd/desktop"));
        for (const QString& dir : {user, system, flatpak, snap})
            QDir().mkpath(dir + QStringLiteral("/applications"));
        qputenv("HOME", root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_DATA_HOME", user.toUtf8());
        qputenv("XDG_DATA_DIRS", (system + u':' + flatpak + u':' + snap).toUtf8());
    }

    bool valid() const { return root.isValid(); }

    // Writes `content` to `folder`/`relative`, creating folders; returns the path.
    static QString write(const QString& folder, const QString& relative, const QByteArray& content,
                         bool executable = false) {
        const QString path = folder + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(content);
        file.close();
        if (executable)
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    static QString entry(const QString& folder, const QString& id, const QByteArray& keys) {
        return write(folder + QStringLiteral("/applications"), id,
                     "[Desktop Entry]\nType=Application\n" + keys + "\n");
    }

    // A PNG of `size` pixels: a filled circle of `colour` on a transparent canvas.
    static QString png_icon(const QString& path, int size, QColor colour) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(size / 4, size / 4, size / 2, size / 2));
        painter.end();
        QDir().mkpath(QFileInfo(path).absolutePath());
        return image.save(path, "PNG") ? path : QString();
    }

    QTemporaryDir root;
    QString user, system, flatpak, snap;
};
