// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pdfPages.h"

// qpdf's smart pointers are std::shared_ptr throughout.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

namespace rariro {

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
        // The document information (creator, dates) goes along.
        QPDFObjectHandle info = in.getTrailer().getKey("/Info");
        if (info.isDictionary())
            picked.getTrailer().replaceKey("/Info", picked.makeIndirectObject(picked.copyForeignObject(info)));
        for (int index : pages) {
            if (index < 0 || index >= static_cast<int>(all.size())) return "No such page";
            // A page taken twice becomes a copy of its own (qpdf makes one).
            picked.addPage(all[static_cast<size_t>(index)], false);
        }
        QPDFWriter w(picked);
        w.setOutputMemory();
        w.setObjectStreamMode(qpdf_o_generate);
        w.setDecodeLevel(qpdf_dl_none);
        w.setDeterministicID(true);
        w.write();
        std::shared_ptr<Buffer> bytes(w.getBufferSharedPointer());
        out.assign(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
        return {};
    } catch (const std::exception&) {
        return std::string("The written sheet cannot be read back.");
    }
}

}  // namespace rariro
