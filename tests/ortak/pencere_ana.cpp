// Main of the window tests: one application of the program's own (offscreen) for every test
// of the executable.
#include <QApplication>

#include <gtest/gtest.h>

#include "kr/kilit.h"
#include "kr/pencere/uygulama.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    int qt_argc = 1;
    kr::pencere::Uygulama uygulama(qt_argc, argv);
    const int sonuc = RUN_ALL_TESTS();
    // A save a test left on its way ends before the program's data it reads goes.
    kr::kilit::bitir(std::chrono::minutes(2));
    return sonuc;
}
