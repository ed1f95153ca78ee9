// Log lines name the kind of an error by its class name, never by the compiler's mangled type name.

#include "shell/error_type_name.h"

#include <QtTest>

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

namespace outer::inner {
// Sits two namespaces deep, so the full name is outer::inner::ParseFailure and the test can see
// both qualifiers go.
struct ParseFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
template <typename T>
struct Holder {
    // Thrown with a std::pair as the template argument, so the full name holds a comma and a "::"
    // inside the angle brackets as well as the "::" before Broken.
    struct Broken : std::logic_error {
        using std::logic_error::logic_error;
    };
};
}  // namespace outer::inner

struct TopLevelError : std::exception {};

namespace {

using Thrower = std::function<void()>;

}  // namespace

// Qt stores the cells of a data table by meta type, so the function type is declared to it here;
// the macro has to stand outside every namespace.
Q_DECLARE_METATYPE(Thrower)

class TestErrorTypeName : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names_data() {
        QTest::addColumn<Thrower>("thrower");
        QTest::addColumn<QString>("name");
        QTest::newRow("runtime_error")
            << Thrower([] { throw std::runtime_error("x"); }) << QStringLiteral("runtime_error");
        QTest::newRow("logic_error") << Thrower([] { throw std::logic_error("x"); })
                                     << QStringLiteral("logic_error");
        QTest::newRow("bad_alloc") << Thrower([] { throw std::bad_alloc(); }) << QStringLiteral("bad_alloc");
        QTest::newRow("system_error")
            << Thrower([] { throw std::system_error(std::make_error_code(std::errc::io_error)); })
            << QStringLiteral("system_error");
        // filesystem_error derives from system_error, which derives from runtime_error: the row
        // asks for the most derived name, not a base's.
        QTest::newRow("filesystem_error") << Thrower([] {
            throw std::filesystem::filesystem_error("x", std::make_error_code(std::errc::io_error));
        }) << QStringLiteral("filesystem_error");
        QTest::newRow("own namespaces dropped")
            << Thrower([] { throw outer::inner::ParseFailure("x"); }) << QStringLiteral("ParseFailure");
        QTest::newRow("template arguments dropped")
            << Thrower([] { throw outer::inner::Holder<std::pair<int, int>>::Broken("x"); })
            << QStringLiteral("Broken");
        QTest::newRow("global namespace")
            << Thrower([] { throw TopLevelError(); }) << QStringLiteral("TopLevelError");
    }
    // The handler sees a reference to std::exception, so the expected name can only come from the
    // dynamic type of the object; catching by value would slice it down to the base.
    void names() {
        QFETCH(Thrower, thrower);
        QFETCH(QString, name);
        try {
            thrower();
            QFAIL("nothing was thrown");
        } catch (const std::exception& error) {
            QCOMPARE(nuvero::shell::error_type_name(error), name);
        }
    }

    // Passes type_info directly, with no exception involved. The full name of a local class also
    // carries the function around it, while int has no qualifier to drop.
    void local_classes_and_plain_types() {
        struct LocalFailure {};
        QCOMPARE(nuvero::shell::readable_type_name(typeid(LocalFailure)), QStringLiteral("LocalFailure"));
        QCOMPARE(nuvero::shell::readable_type_name(typeid(int)), QStringLiteral("int"));
    }
};

QTEST_GUILESS_MAIN(TestErrorTypeName)
#include "test_error_type_name.moc"
