#pragma once
// Plain records shared by the model, the store and everything above them. Nullable columns are optionals.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace nuvero::model {

// One action of a button: a type name and its encoded value. Records read from the store also carry
// their row id and 1-based position; records built from user input leave both at 0.
struct Action {
    QString type;
    std::optional<QString> value;
    qint64 id = 0;
    int position = 0;

    friend bool operator==(const Action&, const Action&) = default;
};

// One slot of a panel. An empty slot has no name and no actions.
struct Button {
    qint64 id = 0;
    qint64 tab_id = 0;
    std::optional<QString> name;
    std::optional<QString> icon;
    int position = 0;
    bool is_locked = false;
    // Set by normalisation only.
    bool is_configured = false;

    friend bool operator==(const Button&, const Button&) = default;
};

// A panel (table "tabs").
struct Panel {
    qint64 id = 0;
    QString name;
    int position = 0;

    friend bool operator==(const Panel&, const Panel&) = default;
};

}  // namespace nuvero::model
