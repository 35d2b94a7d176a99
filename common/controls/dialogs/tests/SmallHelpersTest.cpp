/*
 * Tests the edit button bar, the graph colour palette and the About window.
 */
#include "common/controls/dialogs/EditButtons.h"
#include "common/controls/dialogs/GraphColors.h"
#include "common/controls/dialogs/frmAbout.h"
#include <QFile>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// View state enables only Cancel, which reads "Exit". Edit state enables all four and sets Cancel
// back to "Cancel". Each button's icon number is stored in its "iconNumber" property.
TEST(EditButtonBar, ViewAndEditStates)
{
    QPushButton ok("OK"), cancel("Cancel"), apply("Apply"), restore("Restore");
    // The bar lists OK, Cancel, Apply and Restore in that order.
    const EditButtons bar{&ok, &cancel, &apply, &restore};

    setViewButtons(bar, kExitIcon);
    EXPECT_FALSE(ok.isEnabled());
    EXPECT_TRUE(cancel.isEnabled());
    EXPECT_FALSE(apply.isEnabled());
    EXPECT_FALSE(restore.isEnabled());
    EXPECT_EQ(cancel.text(), QStringLiteral("Exit"));
    EXPECT_EQ(ok.toolTip(), QStringLiteral("Apply changes and exit"));
    EXPECT_EQ(cancel.toolTip(), QStringLiteral("Exit"));
    EXPECT_EQ(apply.toolTip(), QStringLiteral("Apply changes"));
    EXPECT_EQ(restore.toolTip(), QStringLiteral("Restore parameters that have not been applied yet"));
    EXPECT_EQ(ok.property("iconNumber").toInt(), 302);
    EXPECT_EQ(cancel.property("iconNumber").toInt(), 200);
    EXPECT_EQ(apply.property("iconNumber").toInt(), 300);
    EXPECT_EQ(restore.property("iconNumber").toInt(), 303);
    EXPECT_FALSE(ok.icon().isNull());

    setEditButtons(bar, false, kCancelIcon);
    for (QPushButton* b : {&ok, &cancel, &apply, &restore})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(cancel.text(), QStringLiteral("Cancel"));
    EXPECT_EQ(cancel.toolTip(), QStringLiteral("Exit without applying changes"));
    EXPECT_EQ(cancel.property("iconNumber").toInt(), 301);

    // Already editing: nothing is touched.
    cancel.setText(QStringLiteral("untouched"));
    apply.setEnabled(false);
    // true means already editing, so setEditButtons leaves the buttons as they are.
    setEditButtons(bar, true, kCancelIcon);
    EXPECT_EQ(cancel.text(), QStringLiteral("untouched"));
    EXPECT_FALSE(apply.isEnabled());

    // A bar with a missing button is no crash.
    setViewButtons({&ok, &cancel, nullptr, nullptr}, kExitIcon);
    setEditButtons({&ok, nullptr, nullptr, &restore}, false, kCancelIcon);
    EXPECT_TRUE(restore.isEnabled());
}

// Indices 20 to 30 repeat the colour 20 places below them. rgbNumber puts red in the low byte, so
// pure red gives 0x0000FF, and colorFromRgbNumber reverses that, so 0xFF0000 gives blue.
TEST(GraphPalette, ColoursAndRepeat)
{
    const GraphColors c = loadGraphColors();
    EXPECT_EQ(c[0], QColor(255, 0, 0));
    EXPECT_EQ(c[1], QColor(0, 255, 0));
    EXPECT_EQ(c[2], QColor(255, 0, 255));
    EXPECT_EQ(c[8], QColor(128, 64, 0));
    EXPECT_EQ(c[15], QColor(192, 192, 192));
    EXPECT_EQ(c[19], QColor(255, 128, 255));
    for (int i = 20; i <= 30; ++i)
        EXPECT_EQ(c[i], c[i - 20]) << i;
    EXPECT_EQ(rgbNumber(QColor(255, 0, 0)), 0x0000FF);
    EXPECT_EQ(rgbNumber(QColor(0, 128, 0)), 0x008000);
    EXPECT_EQ(colorFromRgbNumber(0xFF0000), QColor(0, 0, 255));
}

// The title is "About " followed by the program title, and CRLF in the texts becomes a line feed
// in the labels. The logo appears only when logoPath holds a readable picture.
TEST(AboutWindow, TextsAndLogo)
{
    AboutTexts texts;
    texts.programTitle = QStringLiteral("Stelmarin Configuration");
    texts.versionCaption = QStringLiteral("Stelmarin Configuration\r\nVersion KRVCFG0202 U");
    texts.descriptionText = QStringLiteral("This program is used to configure and calibrate units.");
    texts.companyText = QStringLiteral("Line 1\r\nLine 2\r\nTransformer Stelmarin");

    // The logo path lies in a new temporary folder, so the file does not exist yet.
    QTemporaryDir dir;
    texts.logoPath = dir.filePath(QStringLiteral("Logo.jpg"));
    {
        frmAbout about(texts);
        EXPECT_EQ(about.windowTitle(), QStringLiteral("About Stelmarin Configuration"));
        EXPECT_EQ(about.lblVersion()->text(), QStringLiteral("Stelmarin Configuration\nVersion KRVCFG0202 U"));
        EXPECT_EQ(about.lblCompany()->text(), QStringLiteral("Line 1\nLine 2\nTransformer Stelmarin"));
        EXPECT_FALSE(about.logoShown()) << "a missing logo is left out";
        EXPECT_TRUE(about.butOk()->isDefault());
    }
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(texts.logoPath, "JPG"));
    frmAbout about(texts);
    EXPECT_TRUE(about.logoShown());
    EXPECT_FALSE(about.picLogo()->pixmap().isNull());

    // A file that is not a picture is left out as well.
    QFile bad(texts.logoPath);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    frmAbout broken(texts);
    EXPECT_FALSE(broken.logoShown());
}

} // namespace
