/*
 * Builds the about page as one column of selectable labels in a scroll area and opens it in a
 * dialog frame. The constructor adds the fixed texts through addText, then walks components() and
 * adds a heading and the result of licenceText for each entry. Licence files are read again for
 * each dialog made; nothing is cached. texts() reads the labels back from the widget tree, so it
 * reports what the constructor put there.
 */
#include "ui/app/AboutDialog.h"

#include "ui/kit/AssetLocation.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/Fonts.h"

#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace app
{
namespace
{
    constexpr const char* licenceFolder = "assets/licences/";

    // The label is made without a parent; addWidget hands it to the page that `column` lays out,
    // which then owns it.
    QLabel* addText (QVBoxLayout* column, const QString& text, const QFont& font, Qt::Alignment alignment,
                     const QColor& colour, const char* role)
    {
        auto* label = new QLabel (text);
        label->setFont (font);
        label->setAlignment (alignment);
        label->setWordWrap (true);
        // Keeps Qt from detecting rich text: angle brackets in a licence show as written instead
        // of being taken for tags.
        label->setTextFormat (Qt::PlainText);
        label->setTextInteractionFlags (Qt::TextSelectableByMouse);
        label->setStyleSheet (QStringLiteral ("color: %1;").arg (colour.name()));
        label->setProperty ("role", QString::fromLatin1 (role));
        column->addWidget (label);
        return label;
    }
} // namespace

std::vector<AboutDialog::Component> AboutDialog::components()
{
    std::vector<Component> shipped {
        { QStringLiteral ("Rubber Band"), QStringLiteral ("rubberband.txt") },
        { QStringLiteral ("Eigen"), QStringLiteral ("eigen.txt") },
    };
#if MIXWELL_SHIPS_ONNXRUNTIME
    shipped.push_back ({ QStringLiteral ("Onnx Runtime"), QStringLiteral ("onnxruntime.txt") });
#endif
    // Only the first entry spells out std::pair; the element type is deduced from it and the other
    // braces convert to it.
    for (const auto& [name, file] : { std::pair { "JUCE", "juce.txt" }, { "Qt", "qt.txt" }, { "TagLib", "taglib.txt" },
                                      { "FFmpeg", "ffmpeg.txt" }, { "simdjson", "simdjson.txt" }, { "LAME", "lame.txt" } })
        shipped.push_back ({ QString::fromLatin1 (name), QString::fromLatin1 (file) });
    return shipped;
}

QString AboutDialog::licenceText (const Component& component)
{
    // "eigen.txt" is looked up as "assets/licences/eigen.txt". An empty file still opens and gives
    // an empty text, not the missing line.
    const auto path = kit::AssetLocation::file (QString::fromLatin1 (licenceFolder) + component.licenceFile);
    QFile file (path);
    if (! file.open (QIODevice::ReadOnly))
        return QStringLiteral ("(The licence text is missing: %1)").arg (path);
    return QString::fromUtf8 (file.readAll()).trimmed();
}

AboutDialog::AboutDialog (QWidget* parent) : QWidget (parent)
{
    setFixedSize (width, height);
    auto* outer = new QVBoxLayout (this);
    outer->setContentsMargins (0, 0, 0, 0);
    auto* scroll = new QScrollArea (this);
    // The page takes the viewport's width, so labels wrap to it; the horizontal bar is off and
    // could not reveal wider text.
    scroll->setWidgetResizable (true);
    scroll->setFrameShape (QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy (Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet (QStringLiteral ("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget (scroll);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout (page);
    column->setContentsMargins (0, 0, 12, 0);
    column->setSpacing (0);
    const auto& grey = kit::controlColours::lightGrey;
    addText (column, QStringLiteral ("Mixwell"), kit::Fonts::roboto (28, 500), Qt::AlignHCenter, kit::controlColours::white, "title");
    column->addSpacing (8);
    addText (column, QString::fromUtf8 (rightsNotice), kit::Fonts::roboto (12), Qt::AlignHCenter, kit::controlColours::midGrey, "notice");
    column->addSpacing (16);
    addText (column, QString::fromLatin1 (acknowledgement), kit::Fonts::roboto (13), Qt::AlignLeft, grey, "acknowledgement");
    // Together with the 16 before each heading, this puts the first heading 32 below the
    // acknowledgement; later headings stand 16 below the previous licence.
    column->addSpacing (16);   // the empty line after it
    for (const auto& component : components())
    {
        column->addSpacing (16);   // the empty line before each heading
        addText (column, component.name, kit::Fonts::roboto (16, 500), Qt::AlignLeft, kit::controlColours::white, "heading");
        column->addSpacing (8);
        addText (column, licenceText (component), kit::Fonts::mono (11), Qt::AlignLeft, grey, "licence");
    }
    column->addStretch();
    scroll->setWidget (page);
}

QStringList AboutDialog::texts() const
{
    QStringList shown;
    // The labels are siblings under the page, found in the order they were added: 3 fixed texts
    // plus 2 per component, so 8 components give 19.
    for (const auto* label : findChildren<QLabel*>())
        shown.push_back (label->text());
    return shown;
}

kit::DialogFrame* openAboutDialog (kit::DialogHost& host)
{
    kit::DialogFrame::Options options;
    options.minimumSize = QSize (400, 260);
    return host.open (new kit::DialogFrame (new AboutDialog, std::move (options)), kit::DialogHost::Kind::notice);
}
} // namespace app
