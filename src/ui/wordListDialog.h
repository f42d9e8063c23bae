// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's word list dialog ("我的词表"), opened from the settings
// dialog: the words with their pinyin in a table; a word and its syllables
// are added or changed (each syllable checked as a pinyin syllable, one per
// character) and removed. Every change writes the whole file at once. Lines
// of the file that cannot be read are listed with their numbers and kept in
// the file as they are. Every message is in Chinese.
#pragma once

#include <QDialog>
#include <QPointer>

#include <string>
#include <vector>

#include "helper/pinyin/wordList.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace rariro {

class WordListDialog : public QDialog {
public:
    // Reads the list at `path` (the settings folder's words.txt by default).
    explicit WordListDialog(QWidget* parent, std::string path = WordListFilePath());

    // Adds the word, or changes its syllables when it is in the list, and
    // writes the file. Returns an empty string, or why nothing was changed
    // (also shown in the dialog).
    std::string addOrChange(const QString& word, const QString& syllables);
    // Removes the word and writes the file; false when it is not in the list.
    bool remove(const QString& word);

    const std::vector<UserWord>& words() const { return words_; }
    QLabel* problemsLabel() const { return problems_; }
    QLabel* messageLabel() const { return message_; }
    QTableWidget* table() const { return table_; }

private:
    void refill();
    std::string save();

    std::string path_;
    std::vector<UserWord> words_;
    std::vector<std::string> badLines_;  // kept in the file as they are
    std::vector<WordListLine> layout_;   // the file's comments and word order, kept on saving
    QTableWidget* table_ = nullptr;
    QLineEdit* word_ = nullptr;
    QLineEdit* pinyin_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* problems_ = nullptr;
};

// Says when the teacher's word list file was written, so that previews
// drawn with the old list are drawn again.
class WordListNotifier : public QObject {
    Q_OBJECT
public:
    static WordListNotifier& instance();
signals:
    void changed();
};

// Opens the dialog, modal to `parent`, without waiting; it deletes itself when closed.
WordListDialog* ShowWordListDialog(QWidget* parent);

}  // namespace rariro
