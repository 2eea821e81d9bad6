// The window on screens of every size: centred on the available area where it fits, otherwise
// kept to its top-left corner so that the title bar and the menu stay in reach; never resized.
// Run under the offscreen platform with a screen of the size and scale each test run sets.
#include "QuietOffscreen.h"
#include "TableStyle.h"
#include "Unit_Mirkaz.h"

#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QtMath>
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

    // The table as this screen's scale shows it: at 100 % and 200 % the card back on the shoe is
    // its picture pixel for pixel; at any other scale it is resampled smoothly, its edges blended
    // into colours the picture does not have.
    void tableAtThisScale() {
        TForm1 Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QImage Shot = Form.Surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal Ratio = Shot.devicePixelRatio();
        Shot.setDevicePixelRatio(1);
        const int Scale = Ratio > 1 ? 2 : 1;
        QImage Back = Form.IList.Picture(mirkaz::PicBack, Scale);
        Back.setDevicePixelRatio(1);
        const QRect Card(qCeil(mirkaz::ShoeX * Ratio), qCeil(mirkaz::ShoeY * Ratio),
                         qFloor(mirkaz::CardWidth * Ratio) - 1,
                         qFloor(mirkaz::CardHeight * Ratio) - 1);
        if (qFuzzyCompare(Ratio, qreal(Scale))) {
            QCOMPARE(Shot.copy(Card.x(), Card.y(), Back.width(), Back.height()), Back);
            return;
        }
        QSet<QRgb> Own;
        for (int y = 0; y < Back.height(); ++y) {
            for (int x = 0; x < Back.width(); ++x) {
                Own.insert(Back.pixel(x, y));
            }
        }
        int Blended = 0;
        for (int y = Card.top(); y <= Card.bottom(); ++y) {
            for (int x = Card.left(); x <= Card.right(); ++x) {
                Blended += !Own.contains(Shot.pixel(x, y));
            }
        }
        qInfo("at %.2f, %d of %d pixels of the shoe blended", Ratio, Blended,
              Card.width() * Card.height());
        QVERIFY(Blended * 50 >= Card.width() * Card.height());
    }
};

QTEST_MAIN(FitTest)
#include "FitTest.moc"
