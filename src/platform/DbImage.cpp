/*
 * Shows and stores a picture held in a dataset field bound through a DataLink. Each time the link
 * reports a record change, refresh decodes the field's bytes into m_imagem, and paintEvent
 * stretches that image over the contents rect. leArquivo turns a file into the bytes to store: it
 * keeps the file as it is when it is small enough, and otherwise scales it down and re-encodes it
 * as PNG. carregaArquivo writes those bytes through setBytes, which refreshes the picture only
 * after the write succeeds.
 */
#include "platform/DbImage.h"

#include "platform/ClientDataSet.h"
#include "platform/DataLink.h"
#include "platform/MessageService.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

DbImage::DbImage(QWidget *parent) : QLabel(parent), m_link(new DataLink(this))
{
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(80, 80);
    connect(m_link, &DataLink::recordChanged, this, &DbImage::refresh);
}

void DbImage::bind(ClientDataSet *ds, const QString &fieldName)
{
    m_link->bind(ds, fieldName);
    refresh();
}

QByteArray DbImage::bytes() const
{
    const QVariant v = m_link->value();
    // A null field gives an empty array, which refresh treats as no picture.
    return v.isNull() ? QByteArray() : v.toByteArray();
}

void DbImage::refresh()
{
    const QByteArray b = bytes();
    // Bytes that do not decode also give a null image, so temImagem reports no picture for them.
    m_imagem = b.isEmpty() ? QImage() : QImage::fromData(b);
    update();
}

bool DbImage::setBytes(const QByteArray &b)
{
    // Empty bytes are written as a null variant, which clears the field instead of storing an
    // empty BLOB.
    if (!m_link->canModify() || !m_link->write(b.isEmpty() ? QVariant() : QVariant(b)))
        return false;
    refresh();
    return true;
}

std::optional<QByteArray> DbImage::leArquivo(const QString &path, QString *erro)
{
    const QString nome = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *erro = QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(nome);
        return std::nullopt;
    }
    const QByteArray original = file.readAll();
    file.close();
    QBuffer buffer;
    buffer.setData(original);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The size comes from the header without decoding. For example, 4000x3000 is scaled while
    // reading to 1024x768. An unknown size skips this step and is handled after the read.
    const bool grande = size.isValid() && std::max(size.width(), size.height()) > kLadoMaximo;
    if (grande)
        reader.setScaledSize(size.scaled(kLadoMaximo, kLadoMaximo, Qt::KeepAspectRatio));
    const QImage img = reader.read();
    if (img.isNull()) {
        *erro = QStringLiteral("O arquivo \"%1\" não contém uma imagem que possa ser lida.").arg(nome);
        return std::nullopt;
    }
    // The decoded size is checked again because the size read before decoding may be unknown or
    // differ once auto-transform is applied.
    const bool cabe = std::max(img.width(), img.height()) <= kLadoMaximo;
    // The file's own bytes are kept only when nothing was scaled, the picture fits and the file is
    // at most kBytesMaximo.
    if (!grande && cabe && original.size() <= kBytesMaximo)
        return original;
    // Too big for the record: scaled (when needed) and stored as PNG.
    const QImage fit = !cabe ? img.scaled(kLadoMaximo, kLadoMaximo, Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation)
                           : img;
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!QImageWriter(&out, "png").write(fit)) {
        *erro = QStringLiteral("Não foi possível converter a imagem \"%1\".").arg(nome);
        return std::nullopt;
    }
    return png;
}

bool DbImage::carregaArquivo(const QString &path)
{
    // Checked before reading so that a row not in edit shows no file warning.
    if (!m_link->canModify())
        return false;
    QString erro;
    const std::optional<QByteArray> b = leArquivo(path, &erro);
    if (!b) {
        Msg::warning(erro);
        return false;
    }
    return setBytes(*b);
}

void DbImage::paintEvent(QPaintEvent *e)
{
    QLabel::paintEvent(e);
    if (m_imagem.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(contentsRect(), m_imagem);
}
