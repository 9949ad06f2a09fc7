// Picture costs: the frame header read at start-up, the first-paint decode
// and a repaint of a decoded picture, for the largest built-in picture (the
// viewer's circuit).
#include <QPainter>
#include <QResource>
#include <QTest>

#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/picture.h"

using namespace zelvanor;

class BenchPictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        data_ = QResource(QStringLiteral(":/pictures/tk65600b-circuit.jpg")).uncompressedData();
        QVERIFY(!data_.isEmpty());
    }

    void readHeader()
    {
        QBENCHMARK {
            ReadJpegSize(data_);
        }
    }

    void decodeRgb()
    {
        QBENCHMARK {
            DecodeJpeg(data_);
        }
    }

    void repaintViewerPicture()
    {
        TPicture picture(QStringLiteral(":/pictures/tk65600b-circuit.jpg"));
        QImage canvas(642, 363, QImage::Format_RGB32);
        {
            QPainter painter(&canvas);
            picture.Paint(painter, QRect(0, 0, 641, 361), false, false);  // decodes
        }
        QBENCHMARK {
            QPainter painter(&canvas);
            picture.Paint(painter, QRect(0, 0, 641, 361), false, false);
        }
    }

private:
    QByteArray data_;
};

QTEST_MAIN(BenchPictures)
#include "bench_pictures.moc"
