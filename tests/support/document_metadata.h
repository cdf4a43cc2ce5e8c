// The title and description an SVG or PDF document carries, read back the way a
// viewer reads them: SVG's <title> and <desc>, PDF's /Title in the document
// information and dc:title and dc:description in its XMP metadata.
#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

namespace quorlan::fixtures {

struct DocumentMetadata {
  QString title;
  QString description;
  // PDF only: the title in the document information dictionary.
  QString informationTitle;
};

// The text of the first element named `name` (qualified name as written) in XML.
inline QString xmlElementText(const QByteArray& xml, const QString& name) {
  QXmlStreamReader reader(xml);
  while (!reader.atEnd())
    if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == name)
      return reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
  return {};
}

inline DocumentMetadata svgMetadata(const QByteArray& svg) {
  return {xmlElementText(svg, QStringLiteral("title")), xmlElementText(svg, QStringLiteral("desc")), {}};
}

// A PDF literal string "(...)" starting at `at`, escapes undone; UTF-16 with its
// byte-order mark, else taken as Latin-1.
inline QString pdfLiteralString(const QByteArray& pdf, qsizetype at) {
  if (at < 0 || at >= pdf.size() || pdf[at] != '(') return {};
  QByteArray bytes;
  int depth = 0;
  for (qsizetype i = at; i < pdf.size(); ++i) {
    const char c = pdf[i];
    if (c == '\\' && i + 1 < pdf.size()) {
      const char next = pdf[++i];
      bytes += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
      continue;
    }
    if (c == '(' && depth++ == 0) continue;
    if (c == ')' && --depth == 0) break;
    bytes += c;
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QString text;
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
      text += QChar(
          static_cast<char16_t>((static_cast<uint8_t>(bytes[i]) << 8) | static_cast<uint8_t>(bytes[i + 1])));
    return text;
  }
  return QString::fromLatin1(bytes);
}

inline DocumentMetadata pdfMetadata(const QByteArray& pdf) {
  DocumentMetadata metadata;
  const qsizetype title = pdf.indexOf("/Title ");
  if (title >= 0) metadata.informationTitle = pdfLiteralString(pdf, title + 7);
  const qsizetype start = pdf.indexOf("<x:xmpmeta");
  const qsizetype end = pdf.indexOf("</x:xmpmeta>");
  if (start >= 0 && end > start) {
    const QByteArray xmp = pdf.mid(start, end + 12 - start);
    metadata.title = xmlElementText(xmp, QStringLiteral("dc:title"));
    metadata.description = xmlElementText(xmp, QStringLiteral("dc:description"));
  }
  return metadata;
}

}  // namespace quorlan::fixtures
