// The light and dark schemes: readable token colours in both, a table of colours that can be
// told apart, a live switch that carries every colour over (and back), the "Theme" choice kept
// for the next start, and the keys for zoom and word wrap.

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

#include "app_context.h"
#include "app_test_support.h"
#include "editor/code_editor.h"
#include "icons.h"
#include "platform/desktop_color_scheme.h"
#include "settings/theme_choice.h"
#include "shell/main_screen.h"
#include "textview/json_syntax_view.h"
#include "textview/token_style.h"
#include "widgets/buttons.h"

using namespace testing_support;

namespace {

// Mean relative luminance (0 black .. 1 white) of what the widget shows.
double meanLuminance(QWidget &widget)
{
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < image.height(); y += 2) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 2)
            sum += (0.2126 * qRed(row[x]) + 0.7152 * qGreen(row[x]) + 0.0722 * qBlue(row[x])) / 255.0;
    }
    return sum / ((image.height() + 1) / 2 * ((image.width() + 1) / 2));
}

} // namespace

class TestTheme : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        setUpProgramTest(*m_home);
    }

    void cleanup()
    {
        theme::setScheme(theme::Scheme::light);
    }

    // Every token colour against the backgrounds code is shown on, in both schemes. The light
    // scheme's grey for null and comments is kept as it always was (3.8:1 to 4:1).
    void tokenColoursAreReadable_data()
    {
        QTest::addColumn<theme::Scheme>("scheme");
        QTest::addColumn<double>("greyMinimum");
        QTest::newRow("light") << theme::Scheme::light << 3.75;
        QTest::newRow("dark") << theme::Scheme::dark << 4.5;
    }
    void tokenColoursAreReadable()
    {
        QFETCH(theme::Scheme, scheme);
        QFETCH(double, greyMinimum);
        theme::setScheme(scheme);
        const TokenFormats &formats = tokenFormats();
        for (std::size_t kind = 0; kind < formats.size(); ++kind) {
            const QColor ink = formats[kind].foreground().color();
            const bool grey = quorvel::TokenKind(kind) == quorvel::TokenKind::null ||
                              quorvel::TokenKind(kind) == quorvel::TokenKind::comment;
            const double minimum = grey ? greyMinimum : 4.5;
            for (const QColor &ground : {theme::color::surface, theme::color::surfaceMuted}) {
                const double ratio = theme::contrastRatio(ink, ground);
                QVERIFY2(ratio >= minimum, qPrintable(QStringLiteral("token kind %1: %2 on %3 is %4:1")
                                                          .arg(kind)
                                                          .arg(ink.name(QColor::HexArgb), ground.name())
                                                          .arg(ratio, 0, 'f', 2)));
            }
        }
        // The text of the window, too.
        QVERIFY(theme::contrastRatio(theme::color::text, theme::color::surface) >= 4.5);
        QVERIFY(theme::contrastRatio(theme::color::textMuted, theme::color::surface) >= 4.5);
    }

    void contrastRatioIsTheGuidelinesOne()
    {
        QCOMPARE(theme::contrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(theme::contrastRatio(Qt::white, Qt::white), 1.0);
        QVERIFY(qAbs(theme::contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white) - 4.48) < 0.01);
    }

    // A colour of either scheme says which one it is: colours that share a light value share the
    // dark one, and no dark value is another colour's light value.
    void schemeColoursCanBeToldApart()
    {
        const std::vector<theme::SchemePair> pairs = theme::schemePairs();
        QVERIFY(pairs.size() > 60);
        const QRgb white = theme::color::onBrand.rgba();
        for (const theme::SchemePair &a : pairs) {
            for (const theme::SchemePair &b : pairs) {
                if (a.paintedOnly || b.paintedOnly || a.light.rgba() == white)
                    continue;
                if (a.light == b.light)
                    QCOMPARE(a.dark.name(QColor::HexArgb), b.dark.name(QColor::HexArgb));
                if (a.dark == b.light)
                    QCOMPARE(b.dark.name(QColor::HexArgb), a.dark.name(QColor::HexArgb));
            }
        }
    }

    // Style sheets made in one scheme read as if made in the other after a switch, and back;
    // white stays ink on filled colour and becomes the dark surface behind things.
    void styleSheetsAreCarriedOverAndBack()
    {
        const QString filled = theme::filledButtonStyle(theme::color::primary);
        const QString outlined = theme::outlinedButtonStyle(theme::color::textMuted);
        const QString field = theme::textFieldStyle();
        theme::setScheme(theme::Scheme::dark);
        QCOMPARE(theme::adaptStyleSheet(filled), theme::filledButtonStyle(theme::color::primary));
        QCOMPARE(theme::adaptStyleSheet(outlined), theme::outlinedButtonStyle(theme::color::textMuted));
        QCOMPARE(theme::adaptStyleSheet(field), theme::textFieldStyle());
        const QString darkOutlined = theme::outlinedButtonStyle(theme::color::textMuted);
        theme::setScheme(theme::Scheme::light);
        QCOMPARE(theme::adaptStyleSheet(darkOutlined), outlined);
        QCOMPARE(theme::adaptStyleSheet(outlined), outlined);
    }

    // The whole window turns dark at once and light again; a colour kept from before the switch
    // and set afterwards arrives in the new scheme.
    void theWindowSwitchesLive()
    {
        FakePlatformServices platform;
        AppState state(m_home->filePath(QStringLiteral("entries.json")));
        MainScreen window({state, platform});
        window.setUpWindow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const double light = meanLuminance(window);
        QVERIFY2(light > 0.7, qPrintable(QString::number(light)));

        const QColor kept = theme::color::textStrong;
        auto *iconLabel = new QLabel(&window);
        iconLabel->setPixmap(icons::pixmap(QStringLiteral("search"), kept, 16));
        ThemeChoice choice(appSettings(), nullptr);
        auto *themeBox = window.findChild<QComboBox *>(QStringLiteral("Theme"));
        QVERIFY(themeBox);
        QCOMPARE(themeBox->accessibleName(), QStringLiteral("Theme"));
        QCOMPARE(themeBox->itemText(2), QStringLiteral("Dark"));
        themeBox->setCurrentIndex(2);
        emit themeBox->activated(2);
        QCOMPARE(appSettings().theme(), Settings::Theme::dark);
        QCOMPARE(theme::scheme(), theme::Scheme::dark);
        const double dark = meanLuminance(window);
        QVERIFY2(dark < 0.3, qPrintable(QString::number(dark)));
        QCOMPARE(iconLabel->pixmap().cacheKey(),
                 icons::pixmap(QStringLiteral("search"), theme::color::textStrong, 16).cacheKey());

        auto *late = new QLabel(QStringLiteral("late"), &window);
        late->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; }")
                                .arg(theme::css(kept), theme::css(QColor(Qt::white))));
        QCOMPARE(late->styleSheet(), QStringLiteral("QLabel { color: %1; background: %2; }")
                                         .arg(theme::css(theme::color::textStrong), theme::css(theme::color::surface)));

        themeBox->setCurrentIndex(1);
        emit themeBox->activated(1);
        QCOMPARE(theme::scheme(), theme::Scheme::light);
        QVERIFY(qAbs(meanLuminance(window) - light) < 0.02);
        QCOMPARE(late->styleSheet(), QStringLiteral("QLabel { color: %1; background: %2; }")
                                         .arg(theme::css(kept), theme::css(QColor(Qt::white))));
    }

    // Chosen once, dark from the first paint of the next start; System follows the desktop.
    void theChoiceIsKeptAndSystemFollowsTheDesktop()
    {
        appSettings().setTheme(Settings::Theme::dark);
        {
            Settings next;
            ThemeChoice choice(next, nullptr);
            QCOMPARE(theme::scheme(), theme::Scheme::dark);
        }
        QCOMPARE(ThemeChoice::schemeFor(Settings::Theme::system, true), theme::Scheme::dark);
        QCOMPARE(ThemeChoice::schemeFor(Settings::Theme::system, false), theme::Scheme::light);
        QCOMPARE(ThemeChoice::schemeFor(Settings::Theme::light, true), theme::Scheme::light);
        QCOMPARE(darkFromColorScheme(1), std::optional<bool>(true));
        QCOMPARE(darkFromColorScheme(2), std::optional<bool>(false));
        QCOMPARE(darkFromColorScheme(0), std::optional<bool>());
        QCOMPARE(darkFromColorScheme(7), std::optional<bool>());
    }

    // Ctrl+plus, Ctrl+minus and Ctrl+0 size the editor's and the views' text; Alt+Z wraps.
    void zoomAndWrapKeys()
    {
        FakePlatformServices platform;
        AppState state(m_home->filePath(QStringLiteral("entries.json")));
        MainScreen window({state, platform});
        window.setUpWindow();
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        state.showNew();
        auto *editor = window.findChild<CodeEditor *>();
        QVERIFY(editor);
        JsonSyntaxView view;
        const qreal editorSize = editor->font().pixelSize() > 0 ? editor->font().pixelSize() : editor->font().pointSizeF();
        const qreal lineBox = editor->lineBox();

        QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(appSettings().zoomSteps(), 2);
        QVERIFY(editor->lineBox() > lineBox * 1.15);
        const qreal zoomed = editor->font().pixelSize() > 0 ? editor->font().pixelSize() : editor->font().pointSizeF();
        QVERIFY(zoomed > editorSize);
        QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(appSettings().zoomSteps(), 1);
        QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(appSettings().zoomSteps(), 0);
        QCOMPARE(editor->lineBox(), lineBox);

        QVERIFY(view.wordWrap());
        QCOMPARE(editor->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QTest::keyClick(&window, Qt::Key_Z, Qt::AltModifier);
        QVERIFY(!appSettings().wordWrap());
        QCOMPARE(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(!view.wordWrap());
        QVERIFY(!Settings().wordWrap()); // kept for the next start
        QTest::keyClick(&window, Qt::Key_Z, Qt::AltModifier);
        QVERIFY(view.wordWrap());
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
