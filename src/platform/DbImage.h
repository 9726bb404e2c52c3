#pragma once

#include <QByteArray>
#include <QLabel>
#include <QString>
#include <optional>

class ClientDataSet;
class DataLink;

// A picture kept in a BLOB field, drawn stretched to the widget's frame. Pictures come in
// from files: unreadable files and non-pictures are refused, large ones are scaled down.
class DbImage : public QLabel
{
    Q_OBJECT
public:
    // Pictures whose longest side passes this are scaled down to it and stored as PNG.
    static constexpr int kLadoMaximo = 1024;
    // Files bigger than this are stored as PNG even when not scaled.
    static constexpr qint64 kBytesMaximo = 4 * 1024 * 1024;

    explicit DbImage(QWidget *parent = nullptr);
    void bind(ClientDataSet *ds, const QString &fieldName);
    DataLink *dataLink() const { return m_link; }

    // The bytes shown (the field's on the current row).
    QByteArray bytes() const;
    // Writes new picture bytes to the current row; false when the row is not being edited.
    bool setBytes(const QByteArray &bytes);
    // Reads a picture file as it will be stored; nullopt with the reason in *erro.
    static std::optional<QByteArray> leArquivo(const QString &path, QString *erro);
    // Reads the file and stores it; false (with a warning shown) when it cannot be read or
    // the row is not being edited. The picture shown stays as it was then.
    bool carregaArquivo(const QString &path);
    bool temImagem() const { return !m_imagem.isNull(); }
    QImage imagem() const { return m_imagem; }

    void refresh();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    DataLink *m_link;
    QImage m_imagem;
};
