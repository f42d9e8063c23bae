// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/messages.h"

#include <QRegularExpression>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace rariro {

std::string ChineseMessage(const std::string& message) {
    QString m = QString::fromStdString(message);
    // The system's reasons, as strerror gives them.
    static const std::pair<const char*, const char*> reasons[] = {
        {"Read-only file system", "文件系统只读"},
        {"Permission denied", "没有权限"},
        {"No such file or directory", "文件或文件夹不存在"},
        {"No space left on device", "磁盘空间已满"},
        {"Disk quota exceeded", "超出磁盘配额"},
        {"Is a directory", "这是一个文件夹"},
        {"Not a directory", "路径中有一项不是文件夹"},
        {"File name too long", "文件名太长"},
        {"Input/output error", "读写出错"},
        {"Too many open files", "打开的文件太多"},
    };
    for (const auto& [en, zh] : reasons) m.replace(QString::fromUtf8(en), QString::fromUtf8(zh));
    struct Pattern {
        const char* re;
        const char* zh;
    };
    // Parts that appear inside the messages below.
    static const Pattern parts[] = {
        {R"x(cannot make the folder \[(.*?)\])x", "无法建立文件夹 [\\1]"},
        {R"x(no settings file was chosen)x", "没有选定设置文件"},
        // Why a text file is not read.
        {R"x(looks like (Big5|Shift-JIS|EUC-KR): convert it to UTF-8)x", "看来是 \\1 编码的文本：请先转换为 UTF-8"},
        {R"x(damaged UTF-8 text: byte (\d+) \((0x[0-9A-F]{2})\) is not UTF-8)x", "UTF-8 文本已损坏：第 \\1 字节（\\2）不是 UTF-8"},
        {R"x(not UTF-8 text \(byte (\d+)\), and read as GB18030 it is not Chinese: convert it to UTF-8)x",
         "不是 UTF-8 文本（第 \\1 字节），按 GB18030 读也不是中文：请先转换为 UTF-8"},
        // Why a shipped font or the database is taken for damaged.
        {R"x(damaged: its checksum does not match the data manifest \(reinstall the program\))x",
         "已损坏：校验和与数据清单不符（请重新安装本程序）"},
        {R"x(damaged: its size is (\d+) bytes, not the (\d+) of the data manifest \(reinstall the program\))x",
         "已损坏：大小为 \\1 字节，数据清单记的是 \\2 字节（请重新安装本程序）"},
    };
    for (const Pattern& p : parts) m.replace(QRegularExpression(QString::fromUtf8(p.re)), QString::fromUtf8(p.zh));
    // Whole messages, one table for the sheet writer, the printer, the
    // settings and the word list.
    static const Pattern patterns[] = {
        {R"x(^Cannot write \[(.*)\]: (.*)$)x", "无法写入 [\\1]：\\2"},
        {R"x(^Cannot write \[(.*)\]$)x", "无法写入 [\\1]"},
        {R"x(^Font \[(.*)\] not supported\.$)x", "不支持字体 [\\1]。"},
        {R"x(^Cannot load font \[(.*)\] from \[(.*)\]\.$)x", "无法加载字体 [\\1]，找过：[\\2]。"},
        {R"x(^Cannot load font \[(.*)\] from \[(.*)\]: (.*)\.$)x", "无法加载字体 [\\1]，找过：[\\2]：\\3。"},
        {R"x(^Cannot read \[(.*)\]: (.*)$)x", "无法读取 [\\1]：\\2"},
        {R"x(^The character database \[(.*)\] is damaged: it carries no checksum mark \(reinstall the program\)\.$)x",
         "汉字数据库 [\\1] 已损坏：没有校验标记（请重新安装本程序）。"},
        {R"x(^The (\w+) sheets are not built yet\.$)x", "这类字帖（\\1）尚未内置。"},
        {R"x(^No such page$)x", "没有这一页。"},
        {R"x(^The page cannot be drawn\.$)x", "这一页无法绘制。"},
        {R"x(^The written sheet cannot be read back\.$)x", "写好的字帖无法读回。"},
        {R"x(^The printer cannot be started\.$)x", "无法启动打印机。"},
        {R"x(^The printer cannot be started: (.*)$)x", "无法启动打印机：\\1"},
        {R"x(^No such template$)x", "没有这个模板。"},
        {R"x(^Cannot save the settings to \[(.*)\]: (.*)$)x", "无法把设置保存到 [\\1]：\\2"},
        {R"x(^Cannot save the settings: (.*)$)x", "无法保存设置：\\1"},
        {R"x(^the word is empty$)x", "词语是空的"},
        {R"x(^"(.*)" is not a Chinese character$)x", "“\\1”不是汉字"},
        {R"x(^(\d+) characters but (\d+) syllables \(one syllable per character\)$)x",
         "\\1 个字，却有 \\2 个音节（每个字一个音节）"},
        {R"x(^"(.*)" is not a pinyin syllable$)x", "“\\1”不是拼音音节"},
        {R"x(^a word and its syllables expected \("(.*)"\)$)x", "应是一个词语和它的拼音（如“\\1”）"},
        {R"x(^Cannot read the word list \[(.*)\]: (.*)$)x", "无法读取词表 [\\1]：\\2"},
        {R"x(^Cannot save the word list to \[(.*)\]: (.*)$)x", "无法保存词表到 [\\1]：\\2"},
    };
    for (const Pattern& p : patterns) {
        const QRegularExpression re(QString::fromUtf8(p.re));
        if (re.match(m).hasMatch()) return m.replace(re, QString::fromUtf8(p.zh)).toStdString();
    }
    return m.toStdString();
}

std::string EnglishMessage(const std::string& message) {
    struct Pattern {
        const char* re;
        const char* en;
    };
    static const Pattern patterns[] = {
        {R"x(^请输入要生成字帖的内容。$)x", "Nothing to write: the text is empty."},
        {R"x(^内容中没有能显示的字，字帖未生成。(.*)$)x",
         "None of the text's characters can be shown; no sheet was written.\\1"},
        {R"x(^内容只有空格和换行，字帖将是空白的。$)x", "The text holds only spaces and line breaks; the sheet will be blank."},
        {R"x(^内容只有空格和换行，没有可练习的字，字帖未生成。$)x",
         "The text holds only spaces and line breaks: nothing to practise; no sheet was written."},
        {R"x(^以下字无法显示：(.*)$)x", "These characters cannot be shown: \\1"},
        {R"x(^以下拼音无法识别，按字的读音注音：(.*)$)x",
         "This pinyin is not understood; the characters are read as usual: \\1"},
        {R"x(^标题超过 (\d+) 个字，将截为：(.*)$)x", "The title is longer than \\1 characters; it is cut to: \\2"},
        {R"x(^标题超过页宽，将截为：(.*)$)x", "The title is wider than the page; it is cut to: \\1"},
        {R"x(^手写字体没有这些字母，以基本字母加补画的附加符号写出：(.*)$)x",
         "The handwriting font lacks these letters; they are written as their base letters with drawn accents: \\1"},
    };
    // The notes on a sheet come several to a message, one a line.
    QString out;
    const QStringList lines = QString::fromStdString(message).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        for (const Pattern& p : patterns) {
            const QRegularExpression re(QString::fromUtf8(p.re));
            if (re.match(line).hasMatch()) {
                line.replace(re, QString::fromUtf8(p.en));
                break;
            }
        }
        out += (i ? QStringLiteral("\n") : QString()) + line;
    }
    return out.toStdString();
}

bool ChineseMessagesLocale() {
    // The first of these that is set and not empty decides, as for gettext.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return std::strncmp(v, "zh", 2) == 0;
    }
    return false;
}

std::string LocalMessage(const std::string& message) {
    return ChineseMessagesLocale() ? ChineseMessage(message) : EnglishMessage(message);
}

}  // namespace rariro
