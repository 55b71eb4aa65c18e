// The help and support dialogs: first page at every opening, the feature cards' proportions,
// the copy controls, opening the donation page and the missing QR image.

#include <QAbstractButton>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include "app_test_support.h"
#include "help/help_dialog.h"
#include "help/support_dialog.h"
#include "widgets/copy_button.h"
#include "widgets/elided_label.h"
#include "widgets/overlay_dialog.h"

using namespace testing_support;

// Drives the help and support dialogs through real widgets. Each test shows a bare host widget,
// opens a dialog on it and reaches that dialog through OverlayDialog::topmost(), whose content()
// is then cast or searched by object name. The home directory and program state are set up once in
// initTestCase() and shared, while host widgets and fake platforms are local to a test. Results
// are read from the widgets, the clipboard or the URLs that the fake platform recorded.
class TestDialogs : public QObject {
    Q_OBJECT

private:
    // Declared before m_state so that it is destroyed after it: the state is gone before the
    // directory holding its entries.json is removed.
    QTemporaryDir m_home;
    std::unique_ptr<AppState> m_state;

    // The host has no parent, so the caller's unique_ptr owns it, and destroying it also deletes
    // the child widgets still on it.
    static std::unique_ptr<QWidget> window(QSize size = {1200, 780})
    {
        auto host = std::make_unique<QWidget>();
        host->resize(size);
        host->show();
        return host;
    }

    // The search is recursive and takes hidden labels too. The texts come back as set, rich text
    // markup included, which is why a test can look for "</span>".
    static QStringList labelTexts(const QWidget *root)
    {
        QStringList texts;
        for (const QLabel *label : root->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    }

    // The copy control of the support dialog's row `label` ("Email" or "Link").
    static CopyButton *copyControl(const QWidget *dialog, const QString &label)
    {
        // All rows share the object name "infoRow", so the accessible name tells them apart. A
        // label that matches no row gives null.
        for (QWidget *row : dialog->findChildren<QWidget *>(QStringLiteral("infoRow"))) {
            if (row->accessibleName() == label)
                return row->findChild<CopyButton *>(QStringLiteral("copyButton"));
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        setUpProgramTest(m_home);
        m_state = std::make_unique<AppState>(m_home.filePath(QStringLiteral("entries.json")));
    }

    void helpOpensOnGettingStartedEveryTime()
    {
        auto host = window();
        HelpDialog::open(host.get());
        auto *help = qobject_cast<HelpDialog *>(OverlayDialog::topmost(host.get())->content());
        // The cast gives null when the content is some other widget, so this check has to come
        // before the first use of help.
        QVERIFY(help);
        QCOMPARE(help->tabs()->count(), 3);
        QCOMPARE(help->tabs()->currentIndex(), 0);
        QStringList tabs;
        // In a tab label a single "&" marks a shortcut letter and "&&" stands for a plain one, so
        // "Tips && Shortcuts" is turned back into "Tips & Shortcuts" before comparing.
        for (int i = 0; i < help->tabs()->count(); ++i)
            tabs << help->tabs()->tabText(i).replace(QStringLiteral("&&"), QStringLiteral("&"));
        QCOMPARE(tabs, QStringList({"Getting Started", "Features", "Tips & Shortcuts"}));
        QVERIFY(labelTexts(help).contains(QStringLiteral("Quorvel Help")));
        QVERIFY(labelTexts(help->currentPage()).contains(QStringLiteral("Create a New Entry")));

        // Leaves the first tab before closing; otherwise the index 0 found after reopening would
        // prove nothing.
        help->tabs()->setCurrentIndex(1);
        QVERIFY(help->currentPage()->findChild<QWidget *>(QStringLiteral("featureCard")));
        OverlayDialog::topmost(host.get())->closeDialog();
        // Checked without running the event loop: a closed dialog must stop being the topmost one
        // at once.
        QVERIFY(!OverlayDialog::topmost(host.get()));

        HelpDialog::open(host.get());
        auto *again = qobject_cast<HelpDialog *>(OverlayDialog::topmost(host.get())->content());
        QCOMPARE(again->tabs()->currentIndex(), 0);
    }

    void helpShowsTheTipsWithDashes()
    {
        auto host = window();
        HelpDialog::open(host.get());
        auto *help = qobject_cast<HelpDialog *>(OverlayDialog::topmost(host.get())->content());
        help->tabs()->setCurrentIndex(2);
        const QStringList texts = labelTexts(help->currentPage());
        // Matches part of a label, since the tips sit inside longer texts. The key names further
        // down must be a label's whole text.
        const auto contains = [&](const QString &part) {
            return std::ranges::any_of(texts, [&](const QString &t) { return t.contains(part); });
        };
        QVERIFY(contains(QStringLiteral("Clear search — </span>")));
        QVERIFY(contains(QStringLiteral("Press Escape or click the × button")));
        QVERIFY(texts.contains(QStringLiteral("Keyboard Shortcuts")));
        for (const char *key : {"Escape", "Ctrl + A", "Ctrl + Z", "Ctrl + C", "Ctrl + V"})
            QVERIFY2(texts.contains(QString::fromLatin1(key)), key);
    }

    // The platform's five keys first, then the program's own, each listed once.
    void helpListsTheProgramsShortcutsAfterThePlatforms()
    {
        auto host = window();
        HelpDialog::open(host.get());
        auto *help = qobject_cast<HelpDialog *>(OverlayDialog::topmost(host.get())->content());
        help->tabs()->setCurrentIndex(2);
        QStringList keys;
        for (const QLabel *chip : help->currentPage()->findChildren<QLabel *>(QStringLiteral("keyChip")))
            keys << chip->text();
        // With fewer than five chips mid() returns a shorter list, so the comparison fails instead
        // of reading past the end.
        QCOMPARE(keys.mid(0, 5), QStringList({"Escape", "Ctrl + A", "Ctrl + Z", "Ctrl + C", "Ctrl + V"}));
        // indexOf() gives -1 for a missing key, so this one condition rejects both an absent key
        // and one placed among the first five.
        for (const char *key : {"Ctrl + F", "Ctrl + G", "Ctrl + Shift + F", "Ctrl + Enter", "Ctrl + S", "Delete"})
            QCOMPARE(keys.indexOf(QString::fromLatin1(key)) >= 5, true);
        // A set drops repeats, so the sizes agree only when no key is listed twice.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    }

    // Every button that shows only an icon says what it does, to the pointer and to a screen reader.
    void iconOnlyButtonsHaveTipsAndNames()
    {
        auto host = window();
        FakePlatformServices platform;
        HelpDialog::open(host.get());
        SupportDialog::open(AppContext{*m_state, platform}, host.get());
        int checked = 0;
        // Both dialogs are open on the same host, so one search covers them. Buttons hidden
        // themselves, or by a widget between them and the host, are skipped.
        for (QAbstractButton *button : host->findChildren<QAbstractButton *>()) {
            if (!button->text().isEmpty() || !button->isVisibleTo(host.get()))
                continue;
            ++checked;
            QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->toolTip()));
        }
        // Without this count the test would also pass if the loop had skipped every button.
        QVERIFY(checked >= 4); // two close buttons and two copy buttons at least
    }

    // A button clicked to open a dialog shows no focus frame once the dialog is closed, even after
    // tabbing inside it; a dialog reached with the keyboard gives the focus frame back.
    void closedDialogLeavesNoFocusFrameOnAClickedButton()
    {
        auto host = window();
        auto *opener = new QPushButton(QStringLiteral("Help"), host.get());
        opener->show();
        QObject::connect(opener, &QPushButton::clicked, host.get(), [&] { HelpDialog::open(host.get()); });
        host->show();
        // focusWidget() is null while no window of the program is active, so the key click below
        // depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        QTest::mouseClick(opener, Qt::LeftButton);
        QVERIFY(OverlayDialog::topmost(host.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Confirms that Tab set the window's keyboard focus flag, so that closing the dialog has
        // something to clear.
        QVERIFY(host->testAttribute(Qt::WA_KeyboardFocusChange));
        OverlayDialog::topmost(host.get())->closeDialog();
        QVERIFY(opener->hasFocus());
        QVERIFY(!host->testAttribute(Qt::WA_KeyboardFocusChange));

        host->setAttribute(Qt::WA_KeyboardFocusChange, true); // as after tabbing to the button
        // Opened by a direct call, so no mouse press takes part and the flag set above is what the
        // dialog finds.
        HelpDialog::open(host.get());
        OverlayDialog::topmost(host.get())->closeDialog();
        QVERIFY(host->testAttribute(Qt::WA_KeyboardFocusChange));
    }

    void featureCardsKeepTheirProportions_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("full width") << 1200;
        QTest::newRow("narrow window") << 600;
    }

    void featureCardsKeepTheirProportions()
    {
        QFETCH(int, windowWidth);
        auto host = window({windowWidth, 780});
        HelpDialog::open(host.get());
        OverlayDialog *dialog = OverlayDialog::topmost(host.get());
        QVERIFY(dialog->cardGeometry().width() <= 720);
        QVERIFY(dialog->cardGeometry().height() <= 660);
        auto *help = qobject_cast<HelpDialog *>(dialog->content());
        help->tabs()->setCurrentIndex(1);
        // The newly shown page gets its layout through posted events, which must run before
        // positions and sizes are read.
        QApplication::processEvents();
        const QList<QWidget *> cards = help->currentPage()->findChildren<QWidget *>(QStringLiteral("featureCard"));
        QCOMPARE(cards.size(), 8);
        QCOMPARE(cards[0]->y(), cards[1]->y()); // two columns, in table order
        QVERIFY(cards[2]->y() > cards[0]->y());
        // The width is 2.4 times the height, give or take one pixel of height for rounding: a card
        // 240 wide may be 99 to 101 high.
        for (QWidget *card : cards)
            QVERIFY(qAbs(card->width() / 2.4 - card->height()) <= 1.0);
    }

    void supportRowsCopyTheirValues()
    {
        auto host = window();
        FakePlatformServices platform;
        SupportDialog::open(AppContext{*m_state, platform}, host.get());
        QWidget *support = OverlayDialog::topmost(host.get())->content();
        CopyButton *email = copyControl(support, QStringLiteral("Email"));
        CopyButton *link = copyControl(support, QStringLiteral("Link"));
        QVERIFY(email && link);
        QCOMPARE(email->toolTip(), QStringLiteral("Copy"));
        // Shortens the time "Copied!" stays, so the return to "Copy" can be awaited. It must be
        // set before the click.
        email->setConfirmationMs(50);

        QTest::mouseClick(email, Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), SupportDialog::contactEmail());
        QCOMPARE(email->toolTip(), QStringLiteral("Copied!"));
        // The confirmation belongs to the clicked button alone.
        QCOMPARE(link->toolTip(), QStringLiteral("Copy"));
        QTRY_COMPARE(email->toolTip(), QStringLiteral("Copy"));

        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), SupportDialog::donationLink());
        QVERIFY(!SupportDialog::donationLink().contains(QStringLiteral("://")));

        // A fresh opening starts with nothing copied.
        OverlayDialog::topmost(host.get())->closeDialog();
        // The link was copied a moment ago and its confirmation time was not shortened, so "Copy"
        // here has to come from the new dialog.
        SupportDialog::open(AppContext{*m_state, platform}, host.get());
        QCOMPARE(copyControl(OverlayDialog::topmost(host.get())->content(), QStringLiteral("Link"))->toolTip(),
                 QStringLiteral("Copy"));
    }

    void donationPageOpensOverHttps()
    {
        auto host = window();
        FakePlatformServices platform;
        platform.canOpen = false; // a page that cannot be opened is ignored without a message
        SupportDialog::open(AppContext{*m_state, platform}, host.get());
        QWidget *support = OverlayDialog::topmost(host.get())->content();
        QTest::mouseClick(support->findChild<QPushButton *>(QStringLiteral("donateButton")), Qt::LeftButton);
        // The second value is the donation link, as the comparison below confirms before it is
        // clicked.
        auto *value = support->findChildren<ElidedLabel *>(QStringLiteral("infoValue")).at(1);
        QCOMPARE(value->text(), SupportDialog::donationLink());
        // Clicks near the left edge, where the text begins, instead of the widget's centre, which
        // is the default.
        QTest::mouseClick(value, Qt::LeftButton, {}, QPoint(5, value->height() / 2));
        const QUrl expected(QStringLiteral("https://") + SupportDialog::donationLink());
        // One address from the button and one from the link text, so each click opened the page
        // exactly once.
        QCOMPARE(platform.openedUrls, QList<QUrl>({expected, expected}));
        QVERIFY(OverlayDialog::topmost(host.get()));
    }

    void missingQrImageShowsThePlaceholder()
    {
        auto host = window();
        FakePlatformServices platform;
        SupportDialog::open(AppContext{*m_state, platform}, host.get());
        auto *qr = OverlayDialog::topmost(host.get())->content()->findChild<QLabel *>(QStringLiteral("upiQr"));
        QVERIFY(qr);
        // Checked before the skip, so the size must hold with or without an image.
        QCOMPARE(qr->size(), QSize(260, 260));
        if (!qr->pixmap().isNull())
            QSKIP("this build holds a QR image");
        QCOMPARE(qr->text(), QStringLiteral("UPI QR\nnot found"));
    }
};

// Creates the QApplication and runs the private slots. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
