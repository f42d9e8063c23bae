// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pdfPages.h"

// qpdf's smart pointers are std::shared_ptr throughout.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <map>
#include <memory>

namespace rariro {

namespace {

// The written document, repeatable byte for byte.
std::string writeOut(QPDF& pdf) {
    QPDFWriter w(pdf);
    w.setOutputMemory();
    w.setObjectStreamMode(qpdf_o_generate);
    w.setDecodeLevel(qpdf_dl_none);
    w.setDeterministicID(true);
    w.write();
    std::shared_ptr<Buffer> bytes(w.getBufferSharedPointer());
    return std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
}

void copyInfo(QPDF& from, QPDF& to) {
    // The document information (creator, dates) goes along.
    QPDFObjectHandle info = from.getTrailer().getKey("/Info");
    if (info.isDictionary()) to.getTrailer().replaceKey("/Info", to.makeIndirectObject(to.copyForeignObject(info)));
}

// A4 in points.
constexpr double kA4Short = 595.27559;
constexpr double kA4Long = 841.88976;

}  // namespace

std::string ComposePdfSides(const std::string& pdf, const std::vector<std::vector<int>>& sides, const PdfGrid& grid,
                            std::string& out) {
    out.clear();
    if (sides.empty() || grid.columns < 1 || grid.rows < 1) return "No such page";
    try {
        QPDF in;
        in.setSuppressWarnings(true);
        in.processMemoryFile("sheet", pdf.data(), pdf.size());
        std::vector<QPDFPageObjectHelper> all;
        for (const QPDFObjectHandle& p : in.getAllPages()) all.emplace_back(p);
        QPDF composed;
        composed.emptyPDF();
        copyInfo(in, composed);
        const double width = grid.landscape ? kA4Long : kA4Short;
        const double height = grid.landscape ? kA4Short : kA4Long;
        const double cellW = width / grid.columns, cellH = height / grid.rows;
        // Each page becomes one form, however often it is placed.
        std::map<int, QPDFObjectHandle> forms;
        for (const std::vector<int>& cells : sides) {
            QPDFObjectHandle page = composed.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /Page /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) +
                "] /Resources << /XObject << >> >> >>"));
            QPDFPageObjectHelper helper(page);
            QPDFObjectHandle xobjects = page.getKey("/Resources").getKey("/XObject");
            std::string content;
            for (size_t c = 0; c < cells.size() && c < static_cast<size_t>(grid.columns * grid.rows); ++c) {
                const int index = cells[c];
                if (index < 0) continue;
                if (index >= static_cast<int>(all.size())) return "No such page";
                auto found = forms.find(index);
                if (found == forms.end())
                    found = forms
                                .emplace(index, composed.copyForeignObject(
                                                    all[static_cast<size_t>(index)].getFormXObjectForPage()))
                                .first;
                const std::string name = "/Fx" + std::to_string(c);
                xobjects.replaceKey(name, found->second);
                const int column = static_cast<int>(c) % grid.columns, row = static_cast<int>(c) / grid.columns;
                // PDF counts from the bottom.
                const double llx = column * cellW, lly = height - (row + 1) * cellH;
                content += helper.placeFormXObject(found->second, name,
                                                   QPDFObjectHandle::Rectangle(llx, lly, llx + cellW, lly + cellH),
                                                   true, true, false);
                content += "\n";
            }
            page.replaceKey("/Contents", QPDFObjectHandle::newStream(&composed, content));
            composed.addPage(page, false);
        }
        out = writeOut(composed);
        return {};
    } catch (const std::exception&) {
        return std::string("The written sheet cannot be read back.");
    }
}

std::string SelectPdfPages(const std::string& pdf, const std::vector<int>& pages, std::string& out) {
    out.clear();
    if (pages.empty()) return "No such page";
    try {
        QPDF in;
        in.setSuppressWarnings(true);
        in.processMemoryFile("sheet", pdf.data(), pdf.size());
        const std::vector<QPDFObjectHandle> all = in.getAllPages();
        QPDF picked;
        picked.emptyPDF();
        copyInfo(in, picked);
        for (int index : pages) {
            if (index < 0 || index >= static_cast<int>(all.size())) return "No such page";
            // A page taken twice becomes a copy of its own (qpdf makes one).
            picked.addPage(all[static_cast<size_t>(index)], false);
        }
        out = writeOut(picked);
        return {};
    } catch (const std::exception&) {
        return std::string("The written sheet cannot be read back.");
    }
}

}  // namespace rariro
