// Main of the core tests: one Qt core application for every test of the executable, as the
// program has one around its modules (Qt's plugins, such as the image formats, load through
// it); nothing of the GUI.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    int qt_argc = 1;
    QCoreApplication uygulama(qt_argc, argv);
    return RUN_ALL_TESTS();
}
