// The window on screens of every size: centred on the available area where it fits, otherwise
// kept to its top-left corner so that the title bar and the menu stay in reach; never resized.
// Run under the offscreen platform with a screen of the size and scale each test run sets.
#include "QuietOffscreen.h"
#include "TableStyle.h"
#include "Unit_Mirkaz.h"

#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QtTest>

class FitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        mirkaz::test::QuietOffscreen();
        QApplication::setStyle(new TTableStyle);
    }

    void placement_data() {
        QTest::addColumn<QSize>("Window");
        QTest::addColumn<QRect>("Available");
        QTest::addColumn<QPoint>("At");
        QTest::newRow("room to spare")
            << QSize(600, 555) << QRect(0, 0, 1280, 1024) << QPoint(340, 234);
        QTest::newRow("a panel on top")
            << QSize(600, 555) << QRect(0, 30, 1280, 994) << QPoint(340, 249);
        QTest::newRow("a second screen")
            << QSize(600, 555) << QRect(1280, 0, 800, 600) << QPoint(1380, 22);
        QTest::newRow("exactly") << QSize(600, 555) << QRect(10, 20, 600, 555) << QPoint(10, 20);
        QTest::newRow("too low") << QSize(600, 555) << QRect(0, 0, 640, 480) << QPoint(20, 0);
        QTest::newRow("too narrow") << QSize(600, 555) << QRect(0, 0, 500, 800) << QPoint(0, 122);
        QTest::newRow("too small") << QSize(600, 555) << QRect(0, 24, 320, 216) << QPoint(0, 24);
        QTest::newRow("a laptop at 200 %")
            << QSize(600, 555) << QRect(0, 0, 960, 540) << QPoint(180, 0);
    }
    void placement() {
        QFETCH(QSize, Window);
        QFETCH(QRect, Available);
        QFETCH(QPoint, At);
        QCOMPARE(FitOnScreen(Window, Available), At);
    }

    // The real window on the screen this run has.
    void windowOnThisScreen() {
        TForm1 Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        const QScreen* Screen = Form.screen();
        QVERIFY(Screen != nullptr);
        const QRect Available = Screen->availableGeometry();
        const QRect Frame = Form.frameGeometry();
        qInfo("screen %dx%d at scale %.2f, available %dx%d, window frame %d,%d %dx%d",
              Screen->geometry().width(), Screen->geometry().height(), Screen->devicePixelRatio(),
              Available.width(), Available.height(), Frame.x(), Frame.y(), Frame.width(),
              Frame.height());
        QCOMPARE(Form.size(), QSize(600, 555));
        // The title bar's corner and the whole menu bar's first menu are on the screen.
        QVERIFY(Available.contains(Frame.topLeft()));
        const QRect Menu(Form.MainMenu->mapToGlobal(QPoint(0, 0)), Form.MainMenu->size());
        QVERIFY(Available.contains(Menu.topLeft()));
        if (Available.width() >= Frame.width() && Available.height() >= Frame.height()) {
            // Centred, within the frame's own width.
            QVERIFY(Available.contains(Frame));
            QVERIFY(qAbs(Frame.center().x() - Available.center().x()) <= 2);
            QVERIFY(qAbs(Frame.center().y() - Available.center().y()) <= 2);
            const QRect Status(Form.StatusBar->mapToGlobal(QPoint(0, 0)), Form.StatusBar->size());
            QVERIFY(Available.contains(Menu));
            QVERIFY(Available.contains(Status));
        } else {
            // The side that does not fit starts at the area's edge.
            if (Available.width() < Frame.width()) {
                QCOMPARE(Frame.left(), Available.left());
            }
            if (Available.height() < Frame.height()) {
                QCOMPARE(Frame.top(), Available.top());
            }
        }
    }
};

QTEST_MAIN(FitTest)
#include "FitTest.moc"
