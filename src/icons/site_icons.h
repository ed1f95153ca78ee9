#pragma once
// The site-icon library: pictures of well-known services shipped as SVG files and chosen by the host of a
// web address, rendered as a button's picture.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace nuvero::icons {

inline constexpr int SITE_ICON_SIZE = 128;

// Key -> SVG file name inside the site-icons folder.
inline const QHash<QString, QString> SITE_ICON_FILES = {
    {QStringLiteral("chatgpt"), QStringLiteral("chatgpt.svg")},
    {QStringLiteral("openai"), QStringLiteral("openai.svg")},
    {QStringLiteral("youtube"), QStringLiteral("youtube.svg")},
    {QStringLiteral("google"), QStringLiteral("google.svg")},
    {QStringLiteral("gmail"), QStringLiteral("gmail.svg")},
    {QStringLiteral("google_drive"), QStringLiteral("google_drive.svg")},
    {QStringLiteral("google_calendar"), QStringLiteral("google_calendar.svg")},
    {QStringLiteral("whatsapp"), QStringLiteral("whatsapp.svg")},
    {QStringLiteral("discord"), QStringLiteral("discord.svg")},
    {QStringLiteral("spotify"), QStringLiteral("spotify.svg")},
    {QStringLiteral("github"), QStringLiteral("github.svg")},
};

// Exact host names.
inline const QHash<QString, QString> DOMAIN_ICON_KEYS = {
    {QStringLiteral("chatgpt.com"), QStringLiteral("chatgpt")},
    {QStringLiteral("chat.openai.com"), QStringLiteral("chatgpt")},
    {QStringLiteral("openai.com"), QStringLiteral("openai")},
    {QStringLiteral("youtube.com"), QStringLiteral("youtube")},
    {QStringLiteral("google.com"), QStringLiteral("google")},
    {QStringLiteral("accounts.google.com"), QStringLiteral("google")},
    {QStringLiteral("mail.google.com"), QStringLiteral("gmail")},
    {QStringLiteral("gmail.com"), QStringLiteral("gmail")},
    {QStringLiteral("drive.google.com"), QStringLiteral("google_drive")},
    {QStringLiteral("calendar.google.com"), QStringLiteral("google_calendar")},
    {QStringLiteral("whatsapp.com"), QStringLiteral("whatsapp")},
    {QStringLiteral("web.whatsapp.com"), QStringLiteral("whatsapp")},
    {QStringLiteral("discord.com"), QStringLiteral("discord")},
    {QStringLiteral("spotify.com"), QStringLiteral("spotify")},
    {QStringLiteral("github.com"), QStringLiteral("github")},
};

// Base domains, matching themselves and every sub-domain, tried in this order.
inline const QList<QPair<QString, QString>> BASE_DOMAIN_ICON_KEYS = {
    {QStringLiteral("chatgpt.com"), QStringLiteral("chatgpt")},
    {QStringLiteral("openai.com"), QStringLiteral("openai")},
    {QStringLiteral("youtube.com"), QStringLiteral("youtube")},
    {QStringLiteral("google.com"), QStringLiteral("google")},
    {QStringLiteral("whatsapp.com"), QStringLiteral("whatsapp")},
    {QStringLiteral("discord.com"), QStringLiteral("discord")},
    {QStringLiteral("spotify.com"), QStringLiteral("spotify")},
    {QStringLiteral("github.com"), QStringLiteral("github")},
};

// The shipped folder ("site_icons" in the program's assets folder), unless tests point elsewhere.
QString site_icons_folder();
void set_site_icons_folder_for_tests(const std::optional<QString>& folder);

// Host of an address ("https://" assumed without a scheme), lower case, without port, trailing dots and
// one leading "www."; "" when there is none.
QString normalized_host(const QString& url);
std::optional<QString> site_icon_key_for_host(const QString& host);
std::optional<QString> site_icon_key_for_url(const QString& url);
// The key's SVG file when it exists as a regular file.
std::optional<QString> site_icon_asset_path(const QString& icon_key);

// The library picture of the address written as the button's automatic icon, or nothing.
std::optional<QString> site_icon_path_for_url(const QString& url, qint64 button_id);
std::optional<QString> site_icon_path_for_key(const QString& icon_key, qint64 button_id,
                                              const QString& icon_role = QStringLiteral("icon"));
// Renders a library picture (SVG or raster) as "button_{id}_{role}.png": it must show at least one
// visible pixel; it is normalised to 128. Nothing on any failure or without a Qt GUI application object.
std::optional<QString> render_site_icon_for_button(const QString& asset_path, qint64 button_id,
                                                   const QString& icon_role = QStringLiteral("icon"));

}  // namespace nuvero::icons
