// The main function of a module's test program: runs the registered test its first argument names.

#include "testmain.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qv::test {
namespace {

std::map<std::string, TestMain> &registry()
{
    static std::map<std::string, TestMain> tests;
    return tests;
}

std::string &runningTest()
{
    static std::string name;
    return name;
}

std::string baseName(const char *path)
{
    std::string name(path);
    if (const auto slash = name.rfind('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

QString testName()
{
    return QString::fromStdString(runningTest());
}

TestRegistration::TestRegistration(const char *sourceFile, TestMain main)
{
    registry().emplace(baseName(sourceFile), main);
}

} // namespace qv::test

int main(int argc, char **argv)
{
    const auto &tests = qv::test::registry();
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, "usage: %s TEST [QtTest options]\n%s\ntests:\n", argv[0],
                     argc > 1 ? ("no test named " + std::string(argv[1])).c_str() : "");
        for (const auto &test : tests)
            std::fprintf(stderr, "  %s\n", test.first.c_str());
        return 2;
    }
    // The test sees itself as a program of its own name beside this one (its application name,
    // and so its temporary and settings names, are what they were as a program of its own).
    qv::test::runningTest() = found->first;
    std::string self(argv[0]);
    const auto slash = self.rfind('/');
    self = (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + found->first;
    std::vector<char *> args{self.data()};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    return found->second(int(args.size()) - 1, args.data());
}
