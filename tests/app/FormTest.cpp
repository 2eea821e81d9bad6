// The real window under the offscreen platform: menu, status bar, boxes, clicks and painting.
#include "Cursor.h"
#include "Layout.h"
#include "Position.h"
#include "QuietOffscreen.h"
#include "TableStyle.h"
#include "Texts.h"
#include "Unit_Mirkaz.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QSet>
#include <QStatusBar>
#include <QtMath>
#include <QtTest>

#include <QFile>

#include <memory>

using namespace mirkaz;

namespace {

// Passed to TForm1 as its clock, which is where a deal gets its seed. As it gives the same value
// at each call, a new deal repeats the opening one, and the tests can count on fixed store sizes.
std::time_t Deal7() {
    return 7;
}

// What a message box showed, copied while it was open, so that a test can compare it after the box
// has been answered.
struct TShownBox {
    QString Caption, Text;
    QMessageBox::StandardButtons Buttons;
    // True for either kind of modality: the dialog's own flag or a window modality set on it.
    bool Modal = false;
};

// Counts the paints of a widget.
class TPaintCounter : public QObject {
public:
    int Paints = 0;
    // Adds one for a paint event and nothing for others. Returning false lets the event go on to
    // the widget, which still paints itself as usual.
    bool eventFilter(QObject*, QEvent* Event) override {
        Paints += Event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

// init() builds a new window for each test function and data row, and cleanup() destroys it, so
// cards, picks and boxes do not carry over. Tests click the surface through the helpers below,
// then read the game, the panels or a grabbed picture.
class FormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> Form;
    // Filled by the handler connected in init(), in the order the boxes appear.
    QList<TShownBox> Boxes;

    TGame& Game() { return Form->Game; }
    QString Panel(int N) const { return Form->Panels[static_cast<std::size_t>(N)]->text(); }
    // The point is in the surface's own coordinates, so the height of the menu bar plays no part
    // in it.
    void Click(QPoint At, Qt::MouseButton Button = Qt::LeftButton) {
        QTest::mouseClick(Form->Surface, Button, {}, At);
    }
    static QPoint Centre(int Place) {
        const TPoint C = PlaceCentre(Place);
        return {C.X, C.Y};
    }
    void ClickShoe() { Click(Centre(ShoePlace)); }
    // Places turns the place's number into the area and pile the game works with.
    // ComparePictures() asks ShoeImage() for the shoe instead.
    int TopImageAt(int Place) {
        const TPlace& P = Places[static_cast<std::size_t>(Place)];
        return Game().TopImage(P.Area, P.Pile);
    }
    void ClickStore() { Click(Centre(StorePlace)); }
    // The opening deal leaves one card in the store and each card turned from the shoe adds one,
    // so this number tells whether a click reached the game.
    int StoreSize() { return static_cast<int>(test::PileNames(Game(), AreaStore, 0).size()); }

    // Every place of the surface shows exactly the picture the game says it holds.
    void ComparePictures() {
        // Converted to RGB32 because images of different formats do not compare equal, even with
        // the same colours.
        const QImage Shot = Form->Surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int Place = 0; Place < PlaceCount; ++Place) {
            const TPoint C = PlaceCorner(Place);
            const int Picture = Place == ShoePlace ? Game().ShoeImage() : TopImageAt(Place);
            const QImage Expected = Form->IList.Picture(Picture, 1);
            QCOMPARE(Shot.copy(C.X, C.Y, CardWidth, CardHeight), Expected);
        }
        // Around the pictures the table stays green.
        QCOMPARE(Shot.pixel(5, 5), qRgb(0, 128, 0));
        // Five pixels left of the column whose pictures start at x 445, so a picture drawn too far
        // to the left would show here.
        QCOMPARE(Shot.pixel(440, 300), qRgb(0, 128, 0));
    }

private slots:
    void initTestCase() {
        mirkaz::test::QuietOffscreen();
        QApplication::setStyle(new TTableStyle); // as start-up does
    }

    void init() {
        Form = std::make_unique<TForm1>(nullptr, &Deal7);
        Boxes.clear();
        // The handler answers the box from within the signal, so a modal box does not hold up the
        // test that caused it. Its contents are copied first, before the click closes it.
        connect(Form.get(), &TForm1::MessageBoxShown, this, [this](QMessageBox* Box) {
            Boxes.push_back({Box->windowTitle(), Box->text(), Box->standardButtons(),
                             Box->isModal() || Box->windowModality() != Qt::NonModal});
            // button() gives null for a button the box does not have, so this handler relies on
            // each box having an OK button.
            Box->button(QMessageBox::Ok)->click();
        });
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    }
    // Qt Test calls this after a failed test as well, so the next one still starts without an old
    // window.
    void cleanup() { Form.reset(); }

    // Must run first: showing the window has loaded no image decoder plug-in (each costs start-up
    // time and memory); the menu bar's overflow arrow is drawn instead.
    void startUpLoadsNoImageDecoder() {
        // Linux lists here the files mapped into the process, so a loaded plug-in shows up by its
        // path.
        QFile Maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(Maps.open(QIODevice::ReadOnly));
        QVERIFY(!Maps.readAll().contains("/imageformats/"));
        QVERIFY(!QApplication::style()
                     ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                     .pixmap(16, 16)
                     .isNull());
    }

    void windowAsSet() {
        QCOMPARE(Form->windowTitle(), QStringLiteral("Пасьянс \"Mirkaz\""));
        QCOMPARE(Form->size(), QSize(600, 555));
        QVERIFY(!(Form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(Form->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(Form->font().pixelSize(), 11);
        // family() gives back the name that was asked for, whether or not the system has such a
        // font. The face really used is checked in fontFaceResolved().
        QCOMPARE(Form->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(Form->font().styleHint(), QFont::SansSerif);
        QCOMPARE(Form->Surface->palette().color(QPalette::Window), QColor(0, 128, 0));
        // The surface starts right under the menu bar: client (0, 0).
        QCOMPARE(Form->Surface->mapTo(Form.get(), QPoint(0, 0)),
                 QPoint(0, Form->menuBar()->height()));
        QVERIFY(Form->Surface->height() >= 353 + CardHeight);
    }

    // The face the text is drawn in: the one asked for where the system has it, otherwise the
    // platform's own interface face, in the window, its menus and its status bar alike.
    void fontFaceResolved() {
        const QString Asked = QStringLiteral("MS Sans Serif");
        const QString Expected =
            QFontDatabase::hasFamily(Asked)
                ? Asked
                : QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
        qInfo("resolved face: %s", qUtf8Printable(QFontInfo(Form->font()).family()));
        // The element type is spelled out because the pointers are to different widget classes,
        // from which no common type would be deduced.
        for (const QWidget* W : std::initializer_list<const QWidget*>{
                 Form.get(), Form->N1, Form->mnuHelp, Form->MainMenu, Form->Panels[0]}) {
            // QFontInfo tells the face the system settled on, while W->font() holds only the
            // request.
            const QFontInfo Got(W->font());
            QCOMPARE(Got.family(), Expected);
            // Asked for in pixels; what a platform with no real fonts (offscreen under Wine)
            // reports back for the size is its own.
            QCOMPARE(W->font().pixelSize(), 11);
        }
    }

    void menuTree() {
        const QList<QAction*> Top = Form->MainMenu->actions();
        QCOMPARE(Top.size(), 3);
        QCOMPARE(Top[0]->text(), QStringLiteral("Игра"));
        QCOMPARE(Top[0]->menu(), Form->N1);
        QCOMPARE(Top[1], Form->mnuUndo);
        QCOMPARE(Top[1]->text(), QStringLiteral("Отмена"));
        // With no menu under it, this entry on the bar is itself the undo command.
        QVERIFY(Top[1]->menu() == nullptr);
        QCOMPARE(Top[2]->text(), QStringLiteral("Справка"));
        QCOMPARE(Top[2]->menu(), Form->mnuHelp);
        const QList<QAction*> Game = Form->N1->actions();
        QCOMPARE(Game.size(), 2);
        QCOMPARE(Game[0]->text(), QStringLiteral("Новая игра"));
        QCOMPARE(Game[1]->text(), QStringLiteral("Выход"));
        const QList<QAction*> Help = Form->mnuHelp->actions();
        QCOMPARE(Help.size(), 2);
        QCOMPARE(Help[0]->text(), QStringLiteral("Правила"));
        QCOMPARE(Help[1]->text(), QStringLiteral("Об авторе"));
    }

    void statusPanels() {
        QCOMPARE(Form->Panels[0]->width(), 150);
        QCOMPARE(Form->Panels[1]->width(), 150);
        QCOMPARE(Panel(0), QStringLiteral(" Осталось раздач: 3"));
        QCOMPARE(Panel(1), QStringLiteral(" Ход возможен..."));
    }

    // Undo reaches back one step: it is enabled by a turned card and disabled by a pick from the
    // store, by the undo itself and by a new game. The store goes 1, 2 and 3 with the two turns,
    // back to 2 with the undo, and to 1 with the new deal.
    void undoThroughATurn() {
        QVERIFY(!Form->mnuUndo->isEnabled());
        ClickShoe();
        QVERIFY(Form->mnuUndo->isEnabled());
        ClickStore();
        QVERIFY(!Form->mnuUndo->isEnabled());
        ClickShoe();
        QVERIFY(Form->mnuUndo->isEnabled());
        QCOMPARE(StoreSize(), 3);
        Form->mnuUndo->trigger();
        QCOMPARE(StoreSize(), 2);
        QVERIFY(!Form->mnuUndo->isEnabled());
        Form->mnuUndo->trigger(); // a disabled command does nothing
        QCOMPARE(StoreSize(), 2);
        ClickShoe();
        QVERIFY(Form->mnuUndo->isEnabled());
        Form->mnuNewGame->trigger();
        QVERIFY(!Form->mnuUndo->isEnabled());
        QCOMPARE(StoreSize(), 1);
    }

    void helpBoxes() {
        Form->mnuRules->trigger();
        Form->nmuAuthor->trigger();
        QCOMPARE(Boxes.size(), 2);
        QCOMPARE(Boxes[0].Caption, QStringLiteral("Правила игры пасьянса ''Mirkaz'' "));
        QCOMPARE(Boxes[0].Text, ToQString(Texts::Rules));
        QVERIFY(Boxes[0].Text.startsWith(QStringLiteral("НАЧАЛЬНЫЙ РАСКЛАД\n")));
        // Four line breaks make five lines.
        QCOMPARE(Boxes[0].Text.count('\n'), 4);
        QCOMPARE(Boxes[1].Caption, QStringLiteral("Пасьянс \"Mirkaz\""));
        QVERIFY(Boxes[1].Text.endsWith(QStringLiteral(" \n")));
        QVERIFY(Boxes[1].Text.contains(QStringLiteral("2009")));
        QVERIFY(Boxes[1].Text.contains(QStringLiteral("@example.org")));
        for (const TShownBox& B : Boxes) {
            QCOMPARE(B.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QVERIFY(B.Modal);
        }
        QCOMPARE(StoreSize(), 1);
    }

    void centreRefusalBox() {
        Click(Centre(CentrePile));
        QCOMPARE(Boxes.size(), 1);
        QCOMPARE(Boxes[0].Caption, QStringLiteral("Пасьянс \"Mirkaz\""));
        QCOMPARE(Boxes[0].Text, QStringLiteral("На мирказа ничего класть нельзя !"));
        QCOMPARE(Boxes[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // The left and right borders do not count as the shoe: x 445 and 516 miss, 446 and 515 hit.
    // Each hit turns a card, so the store grows from 1 to 2 and then to 3, and stays there after
    // the last miss.
    void clicksAtExactPixels() {
        Click(QPoint(445, 98)); // on the shoe's left border: nothing
        QCOMPARE(StoreSize(), 1);
        Click(QPoint(446, 51));
        QCOMPARE(StoreSize(), 2);
        Click(QPoint(515, 145));
        QCOMPARE(StoreSize(), 3);
        Click(QPoint(516, 145));
        QCOMPARE(StoreSize(), 3);
    }

    void menuBarAndStatusBarClicksNeverReachTheGame() {
        // The x of 480 used below lies between the shoe's borders at 445 and 516, so a click
        // wrongly passed on to the surface could land on the shoe.
        const int Y = Form->menuBar()->height();
        // The shoe's place, as seen from the menu bar and the status bar.
        QTest::mouseClick(Form->menuBar(), Qt::LeftButton, {}, QPoint(480, Y / 2));
        QTest::mouseClick(Form->StatusBar, Qt::LeftButton, {}, QPoint(480, 5));
        QTest::mouseClick(Form->Panels[1], Qt::LeftButton, {}, QPoint(10, 5));
        QCOMPARE(StoreSize(), 1);
        // A right click on the surface leaves -1 here, as the next test shows, so 0 also rules out
        // a click that was passed on and hit nothing.
        QCOMPARE(Game().HitArea, 0); // no hit test ran since the start
    }

    void rightClickRepaintsAndKeepsThePick() {
        ClickStore();
        const int Suit = Game().SelSuit, Rank = Game().SelRank;
        // Installed after the pick, so that only the paint caused by the right click is counted.
        TPaintCounter Counter;
        Form->Surface->installEventFilter(&Counter);
        Click(Centre(StorePlace), Qt::RightButton);
        QCOMPARE(Counter.Paints, 1);
        QCOMPARE(Game().SelSuit, Suit);
        QCOMPARE(Game().SelRank, Rank);
        // The hit is cleared to -1 although the pick itself stays.
        QCOMPARE(Game().HitArea, -1);
        QCOMPARE(StoreSize(), 1);
        Form->Surface->removeEventFilter(&Counter);
    }

    void everyChangeIsPaintedAtOnce() {
        TPaintCounter Counter;
        Form->Surface->installEventFilter(&Counter);
        ClickShoe();
        // The count is needed because ComparePictures() grabs the surface, which draws it anew and
        // would look right even if the click had painted nothing. The filter comes off before that
        // grab, so its paint is not counted.
        QVERIFY(Counter.Paints >= 1);
        Form->Surface->removeEventFilter(&Counter);
        ComparePictures();
    }

    void paintsTheDealAndLaterPositions() {
        ComparePictures();
        QCOMPARE(Game().ShoeImage(), PicBack);
        // A few turns from the shoe change the store.
        for (int i = 0; i < 5; ++i) {
            ClickShoe();
        }
        ComparePictures();
        // Run the shoe out: the ring, then after the last pass the cross.
        while (Game().Deck.HasCards()) {
            ClickShoe();
        }
        QCOMPARE(Game().ShoeImage(), PicShoeRedeal);
        ComparePictures();
        // The count has gone from 3 to 2 by the time the shoe first runs out. The two redeals
        // below, each played to the end, bring it to 0.
        QCOMPARE(Panel(0), QStringLiteral(" Осталось раздач: 2"));
        QCOMPARE(Panel(1), QStringLiteral(" Щёлкните на колоде для пересдачи..."));
        for (int Pass = 0; Pass < 2; ++Pass) {
            ClickShoe(); // redeal
            while (Game().Deck.HasCards()) {
                ClickShoe();
            }
        }
        QCOMPARE(Game().RedealsLeft, 0);
        QCOMPARE(Game().ShoeImage(), PicShoeSpent);
        ComparePictures();
        QCOMPARE(Panel(0), QStringLiteral(" Пересдач больше нет"));
    }

    void emptyPlacesShowTheEmptyPicture() {
        test::TPosition(Game()).OpeningBase().Shoe({"2s"});
        // The position was set directly in the game, without a click, so the surface has to be
        // told to paint. repaint() does it before returning, where update() would only schedule
        // it.
        Form->Surface->repaint();
        ComparePictures();
        const QImage Shot = Form->Surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // ComparePictures() shows only that the surface agrees with the game. These two places are
        // compared with the empty picture itself, so a wrong answer from the game would be noticed
        // too.
        QCOMPARE(Shot.copy(50, 50, CardWidth, CardHeight), Form->IList.Picture(PicEmpty, 1));
        QCOMPARE(Shot.copy(445, 161, CardWidth, CardHeight), Form->IList.Picture(PicEmpty, 1));
    }

    void winShowsItsBoxThenANewDeal() {
        // One move from the win: pile 5 runs from the king through the ace up to the jack, twelve
        // cards, and the missing queen of diamonds is in the store. The two clicks below pick it
        // up and put it on that pile.
        test::TPosition(Game())
            .AllBaseComplete()
            .Base(5, {"Kd", "Ad", "2d", "3d", "4d", "5d", "6d", "7d", "8d", "9d", "10d", "Jd"})
            .Store({"Qd"})
            .Passes(0, true);
        ClickStore();
        Click(Centre(5));
        QCOMPARE(Boxes.size(), 1);
        QCOMPARE(Boxes[0].Text, ToQString(Texts::MessageWon));
        // The handler has already answered the box, so the new deal is there as soon as the click
        // returns.
        QCOMPARE(Game().Deck.HasCards(), true);
        QCOMPARE(Panel(0), QStringLiteral(" Осталось раздач: 3"));
        ComparePictures();
    }

    // What the program carries is exactly what the renderer drew, four pictures a row.
    void picturesAreTheRenderedAtlas() {
        for (int Scale : {1, 2}) {
            QImage Atlas = QImage(QStringLiteral(MIRKAZ_GENERATED_DIR "/atlas@%1x.png").arg(Scale))
                               .convertToFormat(QImage::Format_RGB32);
            QVERIFY(!Atlas.isNull());
            Atlas.setDevicePixelRatio(1); // the reader reads "@2x" in the name as a ratio
            const int W = CardWidth * Scale, H = CardHeight * Scale;
            for (int n = 0; n < PictureCount; ++n) {
                QImage Picture = Form->IList.Picture(n, Scale);
                Picture.setDevicePixelRatio(1);
                // The remainder gives the column and the quotient the row: picture 37 is in column
                // 1, row 9, so its corner is at (W, 9 * H).
                QCOMPARE(Picture, Atlas.copy((n % 4) * W, (n / 4) * H, W, H));
            }
        }
    }

    // At a scale between those the pictures were made for, a picture is resampled smoothly: its
    // edges blend into colours the picture itself does not have, where a plain resize would only
    // repeat or drop its pixels. It still is that picture, at that size and place.
    void betweenScalesPicturesAreSmooth_data() {
        // Column names and types must match the QFETCH lines of the test, which look them up by
        // name.
        QTest::addColumn<qreal>("Ratio");
        QTest::addColumn<int>("Picture");
        // Three ratios by three pictures give nine rows. The ratio 3.0 lies above both stored
        // scales, so enlarging is covered as well.
        for (const qreal Ratio : {1.25, 1.5, 3.0}) {
            for (const int Picture : {7 + 13, 37, PicBack}) {
                // The format is printf's, so %% prints one percent sign: the first row is called
                // "125% picture 20".
                QTest::addRow("%d%% picture %d", int(Ratio * 100), Picture) << Ratio << Picture;
            }
        }
    }
    void betweenScalesPicturesAreSmooth() {
        QFETCH(qreal, Ratio);
        QFETCH(int, Picture);
        // The corner falls on (10, 20) at 1.25, (12, 24) at 1.5 and (24, 48) at 3. A fraction
        // would shift the drawn picture against the expected one and spoil the comparison.
        const int X = 8, Y = 16; // whole pixels at each of these scales
        QImage Canvas(qCeil(100 * Ratio), qCeil(130 * Ratio), QImage::Format_RGB32);
        Canvas.setDevicePixelRatio(Ratio);
        Canvas.fill(Qt::black);
        {
            // The painter lives in a block of its own so that it has finished with the canvas
            // before the pixels are read.
            QPainter P(&Canvas);
            Form->IList.Draw(P, X, Y, Picture);
        }
        Canvas.setDevicePixelRatio(1);
        // The expected picture is made from the double-size one at each ratio, so Draw() has to
        // start from the same source to come close to it.
        QImage Source = Form->IList.Picture(Picture, 2);
        Source.setDevicePixelRatio(1);
        const QSize Size(qRound(CardWidth * Ratio), qRound(CardHeight * Ratio));
        const QImage Expected = Source.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_RGB32);
        // Inside the card's rounded corners, which blend with the table.
        const int Inset = qRound(4 * Ratio);
        const QRect Inside(Inset, Inset, Size.width() - 2 * Inset, Size.height() - 2 * Inset);
        // The colours found in the source picture. A drawn pixel whose colour is not among them
        // can only come from mixing, which is how smooth resampling is told from a plain resize.
        QSet<QRgb> Own;
        for (int y = 0; y < Source.height(); ++y) {
            for (int x = 0; x < Source.width(); ++x) {
                Own.insert(Source.pixel(x, y));
            }
        }
        int Blended = 0;
        qint64 Difference = 0;
        // bottom() and right() of a QRect are the last row and column inside it, hence <= in both
        // loops.
        for (int y = Inside.top(); y <= Inside.bottom(); ++y) {
            for (int x = Inside.left(); x <= Inside.right(); ++x) {
                const QRgb Drawn = Canvas.pixel(qRound(X * Ratio) + x, qRound(Y * Ratio) + y);
                const QRgb Want = Expected.pixel(x, y);
                Blended += !Own.contains(Drawn);
                Difference += qAbs(qRed(Drawn) - qRed(Want)) + qAbs(qGreen(Drawn) - qGreen(Want)) +
                              qAbs(qBlue(Drawn) - qBlue(Want));
            }
        }
        const qint64 Pixels = qint64(Inside.width()) * Inside.height();
        qInfo("%d of %lld pixels blended, mean difference %.1f", Blended, Pixels,
              double(Difference) / double(3 * Pixels));
        // At least one pixel in fifty, or 2%, must be a blend.
        QVERIFY(Blended * 50 >= Pixels);
        // Difference sums three colour channels per pixel, so this allows a mean of 8 levels out
        // of 255 per channel. Slightly different rounding passes, a wrong or shifted picture
        // should not.
        QVERIFY(Difference <= 8 * 3 * Pixels);
    }

    void highDensityAtlasIsTwiceTheSize() {
        for (int n : {0, 37, PicBack, PicShoeSpent}) {
            QCOMPARE(Form->IList.Picture(n, 1).size(), QSize(CardWidth, CardHeight));
            QCOMPARE(Form->IList.Picture(n, 2).size(), QSize(2 * CardWidth, 2 * CardHeight));
        }
        // Drawn on a device of ratio 2, a picture lands at the same logical place, from the 2x
        // cells.
        QImage Canvas(200 * 2, 200 * 2, QImage::Format_RGB32);
        Canvas.setDevicePixelRatio(2);
        Canvas.fill(Qt::black);
        {
            QPainter P(&Canvas);
            // Logical (10, 20) at ratio 2 is device pixel (20, 40), where the cell is cut out
            // below. The comparison is exact, so the double-size picture must arrive without any
            // resampling.
            Form->IList.Draw(P, 10, 20, 37);
        }
        QImage Sharp = Form->IList.Picture(37, 2);
        Sharp.setDevicePixelRatio(1);
        QImage Cell = Canvas.copy(20, 40, 2 * CardWidth, 2 * CardHeight);
        Cell.setDevicePixelRatio(1);
        QCOMPARE(Cell, Sharp);
    }
};

QTEST_MAIN(FormTest)
#include "FormTest.moc"
