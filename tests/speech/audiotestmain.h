#pragma once
// main() for tests that play through the real audio device: QTEST_MAIN's steps, but the process ends
// through vk::endProcess once the application object is gone (processexit.h says why).
#include "platform/speech/processexit.h"

#include <QTest>

#define VK_AUDIO_TEST_MAIN(TestObject, Application)                                                    \
    int main(int argc, char *argv[])                                                                   \
    {                                                                                                  \
        int code = 0;                                                                                  \
        {                                                                                              \
            QTest::Internal::callInitMain<TestObject>();                                               \
            QTEST_QAPP_SETUP(Application)                                                              \
            TestObject tc;                                                                             \
            QTEST_SET_MAIN_SOURCE_PATH                                                                 \
            code = QTest::qExec(&tc, argc, argv);                                                      \
        }                                                                                              \
        vk::endProcess(code);                                                                          \
    }
