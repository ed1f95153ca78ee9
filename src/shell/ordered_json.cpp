/*
 * Converts between Qt's JSON values, a tree that keeps members in insertion order, and UTF-8 text.
 * The kind_ of a node tells which payload field counts; the others stay at their defaults, so
 * looking up a key in a non-object finds nothing, while insert and append throw on the wrong kind.
 * Members sit in a plain vector and are found by linear search, which is what preserves their
 * order. Conversion, writing and comparison recurse through the children, and serialize has the
 * whole tree write into one buffer.
 */
#include "shell/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace nuvero::shell {

OrderedJson OrderedJson::from_json_value(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return OrderedJson(value.toBool());
        case QJsonValue::Double: {
            // Below 2^53 a double holds whole numbers exactly, so 3.0 becomes Integer 3, while
            // 2.5, and 2^53 itself, stay Double.
            const double number = value.toDouble();
            // Whole numbers that QJsonValue holds as doubles are written without a fraction.
            if (std::floor(number) == number && std::fabs(number) < 9007199254740992.0)
                return OrderedJson(value.toInteger());
            return OrderedJson(number);
        }
        case QJsonValue::String:
            return OrderedJson(value.toString());
        case QJsonValue::Array: {
            OrderedJson result = array();
            for (const QJsonValue& item : value.toArray()) result.append(from_json_value(item));
            return result;
        }
        case QJsonValue::Object: {
            OrderedJson result = object();
            // Kept in a named copy because begin() and end() must come from the same object; two
            // toObject() calls would give unrelated iterators.
            const QJsonObject object_value = value.toObject();
            for (auto it = object_value.begin(); it != object_value.end(); ++it)
                result.insert(it.key(), from_json_value(it.value()));
            return result;
        }
        // Null and Undefined both end up as null.
        default:
            return OrderedJson();
    }
}

namespace {

// Records and messages have about a dozen members: start at eight rather than one, so building them moves
// the (large) values a couple of times instead of five.
template <typename Element>
void grow_for_one_more(std::vector<Element>& elements) {
    // An empty vector has size and capacity 0 and so reserves 8; the ninth element then raises
    // that to 16.
    constexpr std::size_t FIRST_CAPACITY = 8;
    if (elements.size() == elements.capacity())
        elements.reserve(std::max(FIRST_CAPACITY, elements.size() * 2));
}

}  // namespace

// Scanning before appending keeps keys unique, which lets the lookups and remove stop at the first
// match. Setting "a" again in {a, b} leaves the order a, b. Returns this object so that calls can
// be chained.
OrderedJson& OrderedJson::insert(const QString& key, OrderedJson value) {
    // Null is not turned into an object on first use: start from object(), not from a
    // default-constructed value.
    if (kind_ != Kind::Object) throw std::logic_error("insert on a JSON value that is not an object");
    for (auto& member : members_) {
        if (member.first == key) {
            member.second = std::move(value);
            return *this;
        }
    }
    grow_for_one_more(members_);
    members_.emplace_back(key, std::move(value));
    return *this;
}

// Returns a copy of the whole subtree, so changing the result does not change this object. A
// stored null and an absent key look the same here; contains() tells them apart.
OrderedJson OrderedJson::value(const QString& key) const {
    for (const auto& member : members_) {
        if (member.first == key) return member.second;
    }
    return OrderedJson();
}

bool OrderedJson::contains(const QString& key) const {
    for (const auto& member : members_) {
        if (member.first == key) return true;
    }
    return false;
}

bool OrderedJson::remove(const QString& key) {
    for (auto it = members_.begin(); it != members_.end(); ++it) {
        if (it->first == key) {
            // Later members move down one place and keep their order. The erase invalidates the
            // iterator, so the loop must not go on after it.
            members_.erase(it);
            return true;
        }
    }
    return false;
}

QList<QString> OrderedJson::keys() const {
    QList<QString> result;
    for (const auto& member : members_) result << member.first;
    return result;
}

// The argument is taken by value, so an item of this same array is copied before growth moves the
// storage.
OrderedJson& OrderedJson::append(OrderedJson value) {
    if (kind_ != Kind::Array) throw std::logic_error("append on a JSON value that is not an array");
    grow_for_one_more(items_);
    items_.push_back(std::move(value));
    return *this;
}

// Scalars, strings included, have size 0 because their member list is empty.
qsizetype OrderedJson::size() const {
    return kind_ == Kind::Array ? qsizetype(items_.size()) : qsizetype(members_.size());
}

const OrderedJson& OrderedJson::at(qsizetype index) const {
    // The checked at() throws std::out_of_range past the end; a negative index turns into a huge
    // size_t and is rejected the same way.
    return items_.at(size_t(index));
}

// Works on UTF-8 bytes: those of a multi-byte character are all 0x80 or above, so they cannot be
// mistaken for a quote, backslash or control character and pass through unchanged.
QByteArray json_string_literal(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 2);
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        // Where char is signed, a byte such as 0xC3 would be negative, pass the test for < 0x20
        // and be escaped as a control character.
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                if (byte < 0x20) {
                    out.append("\\u00");
                    out.append("0123456789abcdef"[byte >> 4]);
                    out.append("0123456789abcdef"[byte & 0xF]);
                } else {
                    out.append(c);
                }
        }
    }
    out.append('"');
    return out;
}

void OrderedJson::write(QByteArray& out, Separators separators) const {
    switch (kind_) {
        case Kind::Null:
            out.append("null");
            return;
        case Kind::Bool:
            out.append(bool_ ? "true" : "false");
            return;
        case Kind::Integer:
            out.append(QByteArray::number(integer_));
            return;
        case Kind::Double:
            if (!std::isfinite(double_)) {
                out.append("null");  // JSON has no NaN or infinity
            } else {
                // QJsonDocument takes only an array or object at the top, so the number is wrapped
                // in an array and the brackets are cut off again: [0.5] gives 0.5] and then 0.5.
                out.append(
                    QJsonDocument(QJsonArray{double_}).toJson(QJsonDocument::Compact).mid(1).chopped(1));
            }
            return;
        case Kind::String:
            out.append(json_string_literal(string_));
            return;
        case Kind::Array:
            out.append('[');
            for (size_t i = 0; i < items_.size(); ++i) {
                // Written before each item but the first, so no separator trails the last one.
                if (i > 0) out.append(separators.item);
                items_[i].write(out, separators);
            }
            out.append(']');
            return;
        case Kind::Object:
            out.append('{');
            for (size_t i = 0; i < members_.size(); ++i) {
                if (i > 0) out.append(separators.item);
                out.append(json_string_literal(members_[i].first));
                out.append(separators.key);
                members_[i].second.write(out, separators);
            }
            out.append('}');
            return;
    }
}

QByteArray OrderedJson::serialize(Separators separators) const {
    QByteArray out;
    write(out, separators);
    return out;
}

// The insertion order does not survive this: QJsonObject sorts its keys, so converting there and
// back gives {b, a} as {a, b}.
QJsonValue OrderedJson::to_json_value() const {
    switch (kind_) {
        case Kind::Null:
            return QJsonValue(QJsonValue::Null);
        case Kind::Bool:
            return bool_;
        case Kind::Integer:
            return integer_;
        case Kind::Double:
            return double_;
        case Kind::String:
            return string_;
        case Kind::Array: {
            QJsonArray result;
            for (const auto& item : items_) result.append(item.to_json_value());
            return result;
        }
        case Kind::Object: {
            QJsonObject result;
            for (const auto& member : members_) result.insert(member.first, member.second.to_json_value());
            return result;
        }
    }
    return {};
}

// Numbers compare by value across the two numeric kinds, so Integer 1 equals Double 1.0; other
// nodes of different kinds are unequal.
bool operator==(const OrderedJson& a, const OrderedJson& b) {
    if (a.kind_ != b.kind_) {
        const bool numbers =
            (a.kind_ == OrderedJson::Kind::Integer || a.kind_ == OrderedJson::Kind::Double) &&
            (b.kind_ == OrderedJson::Kind::Integer || b.kind_ == OrderedJson::Kind::Double);
        return numbers && a.to_double() == b.to_double();
    }
    switch (a.kind_) {
        case OrderedJson::Kind::Null:
            return true;
        case OrderedJson::Kind::Bool:
            return a.bool_ == b.bool_;
        case OrderedJson::Kind::Integer:
            return a.integer_ == b.integer_;
        case OrderedJson::Kind::Double:
            return a.double_ == b.double_;
        case OrderedJson::Kind::String:
            return a.string_ == b.string_;
        case OrderedJson::Kind::Array:
            return a.items_ == b.items_;
        case OrderedJson::Kind::Object:
            // Compares pairs position by position, so the same members in another order make
            // unequal objects.
            return a.members_ == b.members_;
    }
    return false;
}

}  // namespace nuvero::shell
