// The PDFs the print tests write, read back with the poppler tools (poppler-utils is in
// scripts/packages): the test program's own output folder they are kept in, one tool's run, the
// pages rendered to pictures and the words of the text layer with their boxes.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "support/TestOutput.h"

namespace velk::test {

// Runs one of the poppler tools; its standard output (empty, and the test failed, when the
// tool did not finish cleanly).
inline QByteArray RunPopplerTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed (poppler-utils is in scripts/packages): "
                      << tool.readAllStandardError().toStdString();
        return {};
    }
    return tool.readAllStandardOutput();
}

// Every page of a PDF rendered at dpi to <name>-<page>.png in the test-output folder; the
// pictures in page order.
inline std::vector<QImage> RenderPdfPages(const QString& pdf, const QString& name, int pages, int dpi)
{
    const QString prefix = TestOutputFolder() + "/" + name;
    RunPopplerTool("pdftoppm", {"-r", QString::number(dpi), "-png", pdf, prefix});
    std::vector<QImage> pictures;
    // pdftoppm numbers the files with as many digits as the last page number has.
    const int digits = static_cast<int>(QString::number(pages).size());
    for (int page = 1; page <= pages; ++page)
        pictures.emplace_back(QString("%1-%2.png").arg(prefix).arg(page, digits, 10, QChar('0')));
    return pictures;
}

// One word of the text layer: its page (from 1) and its box in points times the scale asked for.
struct PdfWord {
    int page;
    std::string text;
    QRectF box;
};

inline std::vector<PdfWord> ReadPdfWords(const QString& pdf, double scale = 1.0)
{
    const std::string html = RunPopplerTool("pdftotext", {"-bbox", pdf, "-"}).toStdString();
    const std::regex tag(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (!m[1].matched) {
            ++page;
            continue;
        }
        const QPointF topLeft(std::stod(m[1]) * scale, std::stod(m[2]) * scale);
        const QPointF bottomRight(std::stod(m[3]) * scale, std::stod(m[4]) * scale);
        words.push_back({page, m[5], QRectF(topLeft, bottomRight)});
    }
    return words;
}

}  // namespace velk::test
