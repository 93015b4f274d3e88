// The test classes of one module share one program. Each registers itself under its file's base
// name ("tst_handover"), and the program runs the one its first argument names, alone, in a process
// of its own: `tests_framework tst_handover [QtTest options]`. CTest runs every test that way.
#pragma once

#include <QTest>

namespace qv::test {

using TestMain = int (*)(int argc, char **argv);

// Registers a test's main function under the base name of `sourceFile`.
struct TestRegistration
{
    TestRegistration(const char *sourceFile, TestMain main);
};

// The name of the test this process runs: the first argument that runs it again in a process of
// its own, as `QCoreApplication::applicationFilePath() testName() ...`.
QString testName();

// What QTEST_MAIN sets up for a test program of this kind: the application object (with widgets
// where the program has them), 96 DPI, then the test class run with the arguments.
template <typename TestObject, typename Application>
int runTest(int argc, char **argv)
{
    Application app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

#if defined(QT_WIDGETS_LIB)
using TestApplication = QApplication;
#elif defined(QT_GUI_LIB)
using TestApplication = QGuiApplication;
#else
using TestApplication = QCoreApplication;
#endif

} // namespace qv::test

#define QV_TEST_CONCAT_(a, b) a##b
#define QV_TEST_CONCAT(a, b) QV_TEST_CONCAT_(a, b)

// A test whose main is `function(argc, argv)`.
#define QV_TEST_PROGRAM(function)                                                                  \
    static const qv::test::TestRegistration QV_TEST_CONCAT(qvTestRegistration, __COUNTER__)(__FILE__, \
                                                                                        function);

// In place of QTEST_MAIN and QTEST_GUILESS_MAIN.
#define QV_TEST_MAIN(TestObject)                                                                   \
    QV_TEST_PROGRAM((qv::test::runTest<TestObject, qv::test::TestApplication>))
#define QV_TEST_GUILESS_MAIN(TestObject)                                                           \
    QV_TEST_PROGRAM((qv::test::runTest<TestObject, QCoreApplication>))
