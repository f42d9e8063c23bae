// SPDX-License-Identifier: GPL-3.0-or-later
// The context model for polyphonic characters: a small bidirectional LSTM over
// the characters of a sentence that scores every reading of a character from
// the words around it (他只吃了 zhǐ against 一只鸟 zhī). It is the published
// g2pM model (Apache-2.0), repacked by tools/make_polyphone_model.py into
// <data>/pinyin/polyphone.model; Pinyin asks it about the characters that no
// lexicon word, rule or teacher's word settled.
//
// The file is mapped read-only on first use, never at start-up. A missing or damaged file
// is reported once (naming the file) and pinyin then goes on without the model.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rariro {

class FileBytes;

class PolyphoneModel {
public:
    // Reads and checks a model file. Returns null and sets *error to a message
    // naming the file when it cannot be read or is damaged.
    static std::unique_ptr<PolyphoneModel> Load(const std::string& path, std::string* error);

    // The model of <data>/pinyin/polyphone.model, loaded once per process, or
    // null when the file is missing or damaged (logged once).
    static const PolyphoneModel* Shared();

    // Where Shared() reads from.
    static std::string DefaultPath();

    // The best of a position's candidate readings and its probability among
    // all the readings the model knows.
    struct Choice {
        std::string reading;  // empty when the model knows none of the candidates
        float probability = 0;
    };

    // Whether the model can choose among readings of the character (it was
    // trained on two or more of them).
    bool Knows(char32_t c) const { return choices_.count(c) != 0; }

    // For each position of `text` (code points of one sentence) the best of
    // the candidate readings (tone marks, as the character dictionary writes
    // them) that the model was trained on for that character. One pass over
    // the sentence serves all positions. Thread-safe.
    std::vector<Choice> Choose(const std::vector<char32_t>& text, const std::vector<size_t>& positions,
                                    const std::vector<std::vector<std::string>>& candidates) const;

    // The scores of all readings the model knows at one position, as
    // (reading in tone marks, probability), best first; for tests and tools.
    std::vector<std::pair<std::string, float>> Scores(const std::vector<char32_t>& text, size_t position) const;

private:
    PolyphoneModel() = default;
    // The classifier's input (both directions' hidden states) at each position.
    std::vector<std::vector<float>> hiddenAt(const std::vector<char32_t>& text,
                                             const std::vector<size_t>& positions) const;
    float logit(const std::vector<float>& h1, size_t cls) const;
    void classifierHidden(const std::vector<float>& hidden, std::vector<float>& out) const;
    int id(char32_t c) const;
    // Works out the gate inputs of the characters of `seq` that no call has
    // needed before.
    void prepareInputs(const std::vector<uint32_t>& seq) const;

    uint32_t V_ = 0, E_ = 0, H_ = 0, F_ = 0, C_ = 0, bos_ = 0, eos_ = 0, unk_ = 0;
    std::unordered_map<char32_t, uint32_t> ids_;
    std::vector<std::string> classes_;                 // tone marks
    std::unordered_map<std::string, uint32_t> byName_;  // tone marks -> class
    std::unordered_map<char32_t, std::vector<uint32_t>> choices_;  // character -> its trained classes
    struct Direction {
        std::vector<float> wih;   // [4H][E]
        std::vector<float> bias;  // [4H]: b_ih + b_hh
        std::vector<float> whhT;  // [H][4H]: W_hh transposed
        // [V][4H]: a character's gate input, W_ih · embedding + bias, worked
        // out on first use: all of them at once would cost every process that
        // reads a polyphone the larger part of the model's load.
        std::unique_ptr<float[]> input;
    };
    std::shared_ptr<const FileBytes> file_;  // the model file, mapped read-only
    const char* emb_ = nullptr;               // [V][E] floats inside file_, little-endian, unaligned
    Direction fw_, bw_;
    std::vector<float> w1_, b1_, w2_, b2_;
    // Which characters' gate inputs are worked out (guarded by inputMutex_;
    // a row once written never changes, so readers that took the mutex after
    // its writer read it without the mutex).
    mutable std::vector<unsigned char> inputReady_;
    mutable std::mutex inputMutex_;
};

}  // namespace rariro
