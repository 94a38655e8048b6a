// The toolkit's own floor for the main window's start-up: a Qt program with no database that shows a
// window of the same kind and size (pages, a grid of 30 rows of text, a list, an edit box, one decoded
// picture) and exits once it has been painted.
#include "FirstPaint.h"

#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// A picture's bytes as a dictionary holds them, so that decoding them is part of the start-up.
QByteArray bitmapBytes()
{
    QImage image(160, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawEllipse(20, 20, 120, 120);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray bytes = bitmapBytes();
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: same_kind_window WIDTH HEIGHT\n");
        return 2;
    }
    QWidget window;
    window.resize(args.at(1).toInt(), args.at(2).toInt());
    auto *layout = new QHBoxLayout(&window);

    auto *grid = new QTableView;
    auto *model = new QStandardItemModel(30, 4, grid);
    model->setHorizontalHeaderLabels({"No.", "Th_num", "Translation", "Transcription"});
    for (int row = 0; row < 30; ++row) {
        model->setItem(row, 0, new QStandardItem(QString::number(row + 1)));
        model->setItem(row, 1, new QStandardItem(QStringLiteral("T%1").arg(row * 7 + 1)));
        model->setItem(row, 2, new QStandardItem(QStringLiteral("translation %1").arg(row)));
        model->setItem(row, 3, new QStandardItem(QStringLiteral("transcription %1").arg(row)));
    }
    grid->setModel(model);
    layout->addWidget(grid, 1);

    auto *pages = new QTabWidget;
    for (const char *title : {"Search", "Features", "Features Search"}) {
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->addWidget(new QLineEdit);
        auto *list = new QListWidget;
        for (int i = 0; i < 12; ++i)
            list->addItem(QStringLiteral("Feature %1").arg(i + 1));
        column->addWidget(list);
        pages->addTab(page, QString::fromLatin1(title));
    }
    auto *right = new QVBoxLayout;
    auto *picture = new QLabel;
    picture->setPixmap(QPixmap::fromImage(QImage::fromData(bytes, "BMP")));
    right->addWidget(picture);
    right->addWidget(pages, 1);
    layout->addLayout(right, 1);

    new ExitOnFirstPaint(window);
    window.show();
    QApplication::exec();
    std::fprintf(stderr, "same_kind_window: the window was never painted\n");
    return 1;
}
