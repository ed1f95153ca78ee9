#pragma once
// Owns the choice of theme: reads the stored `theme` setting at construction, and on every change makes
// the theme current, applies its palette to the application, recolours the visible title bars and
// stores the choice. Widgets restyle themselves when their owners call the style builders again
// (for instance on theme_changed).

#include <QObject>
#include <QString>

namespace nuvero::ui {

class ThemeManager : public QObject {
    Q_OBJECT

public:
    // Reads `theme` (default "light") and makes it current. When the store cannot be read the light theme
    // is used and the failure logged.
    explicit ThemeManager(QObject* parent = nullptr);

    // Makes `name` current (any name but "dark" shows the light palette), applies it and stores it
    // unchanged in `theme`. Returns whether it was stored; a store failure is logged and the theme still
    // applies for this session. Never throws.
    bool set_theme(const QString& name);

    // The current theme name, exactly as it was set or stored.
    QString get_theme() const;

Q_SIGNALS:
    void theme_changed(const QString& name);

private:
    static void apply(const QString& name);
};

}  // namespace nuvero::ui
