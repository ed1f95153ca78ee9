/*
 * Checks a panel's name and slot count without touching the database. The operations that create
 * or rename panels call these first and store the returned values, so a refused input costs no
 * connection or transaction.
 */
#include "store/panel_rules.h"

#include "model/validation_error.h"

namespace nuvero::store {

using namespace Qt::StringLiterals;

QString clean_panel_name(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) throw model::ValidationError(u"O nome do painel nao pode estar vazio"_s);
    // Count code points, not UTF-16 units, so a character outside the BMP is never split in half.
    qsizetype index = 0;
    // Each round keeps one code point and advances index by its UTF-16 width: "ab" followed by an
    // emoji moves index 1, 2, 4. Twenty-four emoji therefore keep 48 units. A lone surrogate
    // counts as one.
    for (int kept = 0; kept < PANEL_NAME_MAX_LENGTH && index < trimmed.size(); ++kept) {
        const bool pair = trimmed.at(index).isHighSurrogate() && index + 1 < trimmed.size() &&
                          trimmed.at(index + 1).isLowSurrogate();
        index += pair ? 2 : 1;
    }
    return trimmed.left(index);
}

int check_slot_count(qint64 button_count) {
    if (button_count < MIN_PANEL_BUTTONS)
        throw model::ValidationError(u"O painel deve ter pelo menos um botao"_s);
    if (button_count > MAX_PANEL_BUTTONS)
        throw model::ValidationError(u"Limite de botoes do painel atingido"_s);
    // The comparisons run on 64 bits, so the narrowing cast is only reached with 1 to 24.
    return static_cast<int>(button_count);
}

}  // namespace nuvero::store
