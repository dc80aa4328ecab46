#include <QCoreApplication>

#include <gtest/gtest.h>

// The instance lock writes the application's name into its file and reads it back to tell a
// running copy from a reused process id, so these tests run inside a QCoreApplication like the tool.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
