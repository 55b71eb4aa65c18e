// The shared pieces every screen uses: in-window dialogs, snack bars, the wrapping layout, the
// icons and the fonts.

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "app_test_support.h"
#include "icons.h"
#include "theme.h"
#include "widgets/flow_layout.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"

using namespace testing_support;

namespace {

// A window with a button behind the dialogs.
struct Host {
    QWidget window;
    QPushButton *behind = nullptr;

    // Qt gives keyboard focus only inside the active window, so the window is shown and activated
    // before the button takes focus. That focus is what a closing dialog is expected to hand back.
    Host()
    {
        window.resize(800, 600);
        auto *layout = new QVBoxLayout(&window);
        behind = new QPushButton(QStringLiteral("behind"), &window);
        layout->addWidget(behind);
        window.show();
        QApplication::setActiveWindow(&window);
        behind->setFocus();
    }
};

// Dialog content with two text fields.
QWidget *twoFields()
{
    // Built without a parent: the caller passes it to OverlayDialog::open, while the two fields
    // belong to it. The fixed 300 by 120 is the size dialogClosesByEscapeAndScrim compares.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(new QLineEdit(content));
    // Creation order matters: findChildren returns the fields in this order, and Tab follows it by
    // default, so focusStaysInsideTheDialog can index them as 0 and 1.
    layout->addWidget(new QLineEdit(content));
    content->setFixedSize(300, 120);
    return content;
}

} // namespace

// Qt Test calls each private slot as a test, initTestCase before the others. A slot ending in
// _data fills the table for the slot of the same name, which then runs once per row and reads it
// with QFETCH.
class TestWidgets : public QObject {
    Q_OBJECT

private:
    // A member rather than a local, so that the directory outlives every test and is removed with
    // the test object.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        setUpProgramTest(m_home);
    }

    // The rows pair the option with the action: a click on the scrim closes only if
    // closeOnScrimClick is true, Escape closes under both values, and a click on the card leaves
    // the dialog open.
    void dialogClosesByEscapeAndScrim_data()
    {
        QTest::addColumn<bool>("closeOnScrimClick");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Escape") << true << "Escape" << true;
        QTest::newRow("click on the scrim") << true << "scrim" << true;
        QTest::newRow("click on the card") << true << "card" << false;
        QTest::newRow("scrim ignored when asked") << false << "scrim" << false;
        QTest::newRow("Escape even then") << false << "Escape" << true;
    }

    void dialogClosesByEscapeAndScrim()
    {
        QFETCH(bool, closeOnScrimClick);
        QFETCH(QString, action);
        QFETCH(bool, closes);
        Host host;
        // Escape is sent to QApplication::focusWidget(), which is null until a window of the
        // program is active.
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        OverlayDialog *dialog =
            OverlayDialog::open(host.behind, twoFields(), OverlayOptions{{}, false, closeOnScrimClick});
        // The spy is attached before the action, and the count is read right after it without
        // waiting, so closed has to be emitted while the key or click is being handled.
        QSignalSpy closed(dialog, &OverlayDialog::closed);
        QCOMPARE(dialog->content()->size(), QSize(300, 120));
        // For the 800 by 600 window both centres are (399, 299), as QRect rounds (0 + 799) / 2
        // down. The scrim click at (10, 10) is far from there, near the corner.
        QCOMPARE(dialog->cardGeometry().center(), host.window.rect().center());
        if (action == QLatin1String("Escape"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (action == QLatin1String("scrim"))
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
        else
            QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->cardGeometry().center());
        QCOMPARE(closed.count(), closes ? 1 : 0);
        // Ties the window's own record to the signal: topmost is null exactly in the rows where
        // the dialog closes.
        QCOMPARE(OverlayDialog::topmost(&host.window) == nullptr, closes);
        if (closes) // the focus goes back where it was
            QTRY_VERIFY(host.behind->hasFocus());
    }

    void focusStaysInsideTheDialog()
    {
        Host host;
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        OverlayDialog *dialog = OverlayDialog::open(host.behind, twoFields());
        const QList<QLineEdit *> fields = dialog->content()->findChildren<QLineEdit *>();
        // Opening the dialog must bring the focus to its first field; the check retries because
        // focus may arrive through the event loop.
        QTRY_VERIFY(fields[0]->hasFocus());
        QTest::keyClick(fields[0], Qt::Key_Tab);
        QVERIFY(fields[1]->hasFocus());
        // Tab on the last field has to wrap to the first instead of moving on to the button
        // behind.
        QTest::keyClick(fields[1], Qt::Key_Tab);
        QVERIFY(fields[0]->hasFocus());
        // Even a direct setFocus from code must not get out. The next line checks without waiting,
        // so the focus has to be refused or taken back at once.
        host.behind->setFocus();
        QVERIFY(!host.behind->hasFocus());
    }

    void dialogsStack()
    {
        Host host;
        OverlayDialog *first = OverlayDialog::open(host.behind, twoFields());
        // Opened from a widget inside the first dialog, yet found through the same host window:
        // nested dialogs form one stack per window.
        OverlayDialog *second = OverlayDialog::open(first->content(), twoFields());
        QCOMPARE(OverlayDialog::topmost(&host.window), second);
        // Takes a widget from within the content and closes the dialog around it, leaving the one
        // below open and topmost again.
        OverlayDialog::closeDialogOf(second->content()->findChild<QLineEdit *>());
        QCOMPARE(OverlayDialog::topmost(&host.window), first);
    }

    void dialogFollowsTheWindowSize()
    {
        Host host;
        // The 800 by 600 window has room for the full 500 by 400 card. After the shrink to 400 by
        // 300 the card must be smaller than the window both ways, so a strip of scrim remains.
        OverlayDialog *dialog = OverlayDialog::open(host.behind, twoFields(), OverlayOptions{QSize(500, 400), true});
        QCOMPARE(dialog->cardGeometry().size(), QSize(500, 400));
        host.window.resize(400, 300);
        QTRY_COMPARE(dialog->geometry(), host.window.rect());
        QVERIFY(dialog->cardGeometry().width() < 400);
        QVERIFY(dialog->cardGeometry().height() < 300);
    }

    void snackBarsReplaceEachOtherAndExpire()
    {
        Host host;
        SnackBar *first = SnackBar::show(host.behind, QStringLiteral("one"), SnackKind::warning);
        QCOMPARE(SnackBar::current(&host.window), first);
        // The 50 ms duration lets the expiry be awaited below without spending the default of 4000
        // ms.
        SnackBar *second = SnackBar::show(host.behind, QStringLiteral("two"), SnackKind::success, 50);
        QCOMPARE(SnackBar::current(&host.window), second);
        QCOMPARE(second->text(), QStringLiteral("two"));
        // The replaced bar is read through its old pointer, so showing the next one has to hide it
        // without destroying it on the spot.
        QVERIFY(!first->isVisible());
        // At the foot of the window.
        QCOMPARE(second->geometry().bottom() < host.window.height(), true);
        QVERIFY(second->geometry().top() > host.window.height() / 2);
        QTRY_VERIFY(!SnackBar::current(&host.window));
        QCOMPARE(SnackBar::kDurationMs, 4000);
    }

    void flowLayoutRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("rows");
        // Four items of 160 with gaps of 16: 688 for one row, 512 for three.
        QTest::newRow("one row") << 688 << QList<int>{4};
        // One pixel under 688 pushes the fourth item to a second row.
        QTest::newRow("one short") << 687 << QList<int>{3, 1};
        QTest::newRow("three fit") << 512 << QList<int>{3, 1};
        // Three items need 512, so 511 holds two, which take 160 + 16 + 160 = 336.
        QTest::newRow("two") << 511 << QList<int>{2, 2};
        // An item wider than the layout still gets a row of its own.
        QTest::newRow("one each") << 100 << QList<int>{1, 1, 1, 1};
    }

    void flowLayoutRows()
    {
        QFETCH(int, width);
        QFETCH(QList<int>, rows);
        // The parent is never shown: rowsAt and heightForWidth answer for the width passed in, not
        // for a current geometry.
        QWidget parent;
        auto *flow = new FlowLayout(&parent, 16);
        for (int i = 0; i < 4; ++i) {
            auto *item = new QWidget(&parent);
            item->setFixedSize(160, 50);
            flow->addWidget(item);
        }
        QCOMPARE(flow->rowsAt(width), rows);
        // Gaps count only between rows: two rows give 2 * 50 + 16 = 116, four give 4 * 50 + 3 * 16
        // = 248.
        QCOMPARE(flow->heightForWidth(width), int(rows.size()) * 50 + (int(rows.size()) - 1) * 16);
    }

    void iconsAreBuiltInAndRecoloured()
    {
        // Every listed icon is in the program.
        QFile list(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/icons.txt"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        int listed = 0;
        for (const QByteArray &raw : list.readAll().split('\n')) {
            const QString name = QString::fromUtf8(raw.trimmed());
            if (name.isEmpty() || name.startsWith(QLatin1Char('#')))
                continue;
            ++listed;
            QVERIFY2(icons::exists(name), qPrintable(name));
        }
        // Guards the loop above, which would pass without checking anything if the list were
        // empty.
        QVERIFY(listed > 40);

        for (const char *spelled :
             {"delete_outline", "check_circle_outline", "payment", "auto_fix_high", "access_time"})
            QVERIFY2(icons::exists(QString::fromLatin1(spelled)), spelled);
        QCOMPARE(icons::setName(QStringLiteral("error_outline")), QStringLiteral("error"));
        QVERIFY(icons::pixmap(QStringLiteral("no_such_icon"), Qt::red, 24).isNull());

        // The drawn pixels take the asked colour: the centre of "add" is its cross.
        const QImage image = icons::pixmap(QStringLiteral("add"), theme::color::danger, 48, 1.0).toImage();
        QCOMPARE(image.size(), QSize(48, 48));
        const QColor centre = image.pixelColor(24, 24);
        // QColor::rgb() leaves the alpha out, so this compares the colour alone.
        QCOMPARE(centre.rgb(), theme::color::danger.rgb());
        // A pixel near the corner stays transparent: the colour goes to the drawn shape, not to
        // the whole square.
        QCOMPARE(image.pixelColor(2, 2).alpha(), 0);
    }

    void monospaceFontShowsCodeAsTyped()
    {
        const QFont mono = theme::monoFont(13);
        // Without shaping, a font's ligatures are not applied, so a sequence such as != keeps its
        // separate characters.
        QVERIFY(mono.styleStrategy() & QFont::PreferNoShaping);
        // QFontInfo describes the font that was really matched, where QFont would only repeat the
        // request.
        QVERIFY(QFontInfo(mono).fixedPitch());
        if (!theme::hasEmbeddedFonts())
            QSKIP("built without the font files");
        QCOMPARE(QFontInfo(mono).family(), QStringLiteral("JetBrains Mono"));
        QCOMPARE(QFontInfo(theme::interFont(14)).family(), QStringLiteral("Inter"));
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this source file
// rather than in a header.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
