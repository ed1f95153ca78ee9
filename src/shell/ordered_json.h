#pragma once
// JSON values whose object members keep the order they were inserted in. Wire messages, result records
// and stored values have a fixed member order, which QJsonObject (sorted keys) cannot keep.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace nuvero::shell {

class OrderedJson {
public:
    enum class Kind { Null, Bool, Integer, Double, String, Array, Object };
    struct Separators {
        const char* item;  // between members and array items
        const char* key;   // between a key and its value
    };
    static constexpr Separators COMPACT{",", ":"};
    static constexpr Separators SPACED{", ", ": "};

    OrderedJson() = default;  // null
    OrderedJson(std::nullptr_t) {}
    OrderedJson(bool value) : kind_(Kind::Bool), bool_(value) {}
    OrderedJson(int value) : kind_(Kind::Integer), integer_(value) {}
    OrderedJson(qint64 value) : kind_(Kind::Integer), integer_(value) {}
    OrderedJson(double value) : kind_(Kind::Double), double_(value) {}
    OrderedJson(const QString& value) : kind_(Kind::String), string_(value) {}
    OrderedJson(const char16_t* value) : OrderedJson(QString::fromUtf16(value)) {}
    // Converts a Qt JSON value; members of a QJsonObject come in its (sorted) key order.
    static OrderedJson from_json_value(const QJsonValue& value);

    static OrderedJson object() { return OrderedJson(Kind::Object); }
    static OrderedJson array() { return OrderedJson(Kind::Array); }

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }

    // Object: sets a member, keeping its place when the key already exists, else appending it.
    OrderedJson& insert(const QString& key, OrderedJson value);
    // Object: the member's value, or null when absent.
    OrderedJson value(const QString& key) const;
    bool contains(const QString& key) const;
    bool remove(const QString& key);
    QList<QString> keys() const;
    // Array: appends an item.
    OrderedJson& append(OrderedJson value);
    qsizetype size() const;
    const OrderedJson& at(qsizetype index) const;

    QString to_string() const { return string_; }
    bool to_bool() const { return bool_; }
    qint64 to_integer() const { return kind_ == Kind::Double ? qint64(double_) : integer_; }
    double to_double() const { return kind_ == Kind::Integer ? double(integer_) : double_; }

    // UTF-8 text with non-ASCII characters written as themselves.
    QByteArray serialize(Separators separators = COMPACT) const;
    QJsonValue to_json_value() const;

    friend bool operator==(const OrderedJson& a, const OrderedJson& b);

private:
    explicit OrderedJson(Kind kind) : kind_(kind) {}
    void write(QByteArray& out, Separators separators) const;

    Kind kind_ = Kind::Null;
    bool bool_ = false;
    qint64 integer_ = 0;
    double double_ = 0;
    QString string_;
    std::vector<OrderedJson> items_;
    std::vector<std::pair<QString, OrderedJson>> members_;
};

// A string as a JSON string literal (quotes and escapes), non-ASCII written as itself.
QByteArray json_string_literal(const QString& text);

}  // namespace nuvero::shell
