// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pinyin/polyphoneModel.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <spdlog/spdlog.h>

#include "helper/fileUtils.h"
#include "helper/pinyin/wordList.h"
#include "helper/utils.h"

namespace rariro {
namespace {

constexpr char kMagic[8] = {'R', 'R', 'P', 'O', 'L', 'Y', '0', '1'};
// Far above the 1.6 MB of the shipped model, far below anything that would
// hurt to read by mistake.
constexpr size_t kMaxFileBytes = 64u << 20;

// Reads little-endian values off the file's bytes, failing once past the end.
class Reader {
public:
    Reader(const char* data, size_t size) : p_(data), end_(data + size) {}
    bool u32(uint32_t& v) {
        if (end_ - p_ < 4) return false;
        const auto* b = reinterpret_cast<const unsigned char*>(p_);
        v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        p_ += 4;
        return true;
    }
    bool u16(uint32_t& v) {
        if (end_ - p_ < 2) return false;
        const auto* b = reinterpret_cast<const unsigned char*>(p_);
        v = uint32_t(b[0]) | uint32_t(b[1]) << 8;
        p_ += 2;
        return true;
    }
    bool bytes(size_t n, std::string& out) {
        if (size_t(end_ - p_) < n) return false;
        out.assign(p_, n);
        p_ += n;
        return true;
    }
    bool floats(size_t n, std::vector<float>& out) {
        if (n > size_t(end_ - p_) / 4) return false;
        out.resize(n);
        std::memcpy(out.data(), p_, n * 4);  // the file is little-endian, as is every machine we build for
        for (float f : out)
            if (!std::isfinite(f)) return false;
        p_ += n * 4;
        return true;
    }
    // Checks n floats where they stand and passes over them; *at gets where
    // they start.
    bool floatsInPlace(size_t n, const char** at) {
        if (n > size_t(end_ - p_) / 4) return false;
        for (size_t k = 0; k < n; ++k) {
            float f;
            std::memcpy(&f, p_ + 4 * k, 4);
            if (!std::isfinite(f)) return false;
        }
        *at = p_;
        p_ += n * 4;
        return true;
    }
    size_t left() const { return size_t(end_ - p_); }

private:
    const char* p_;
    const char* end_;
};

// tanh as a rational function, exact to float rounding over the range where
// tanh is not ±1 in float (the approximation Eigen uses); several times faster
// than std::tanh, which dominates the model's time otherwise.
inline float fastTanh(float x) {
    constexpr float clamp = 7.90531110763549805f;
    x = std::min(clamp, std::max(-clamp, x));
    if (std::fabs(x) < 0.0004f) return x;
    const float x2 = x * x;
    float p = -2.76076847742355e-16f;
    p = p * x2 + 2.00018790482477e-13f;
    p = p * x2 - 8.60467152213735e-11f;
    p = p * x2 + 5.12229709037114e-08f;
    p = p * x2 + 1.48572235717979e-05f;
    p = p * x2 + 6.37261928875436e-04f;
    p = p * x2 + 4.89352455891786e-03f;
    p = p * x;
    float q = 1.19825839466702e-06f;
    q = q * x2 + 1.18534705686654e-04f;
    q = q * x2 + 2.26843463243900e-03f;
    q = q * x2 + 4.89352518554385e-03f;
    return p / q;
}

inline float sigmoid(float x) { return 0.5f * fastTanh(0.5f * x) + 0.5f; }

// y[r] += sum_k W[r][k] * x[k] for a row-major rows×cols matrix.
void addMatVec(const float* W, size_t rows, size_t cols, const float* x, float* y) {
    for (size_t r = 0; r < rows; ++r) {
        const float* w = W + r * cols;
        float s = 0;
        for (size_t k = 0; k < cols; ++k) s += w[k] * x[k];
        y[r] += s;
    }
}

// y[r] += sum_k WT[k][r] * x[k] for the transpose WT (cols×rows) of a
// rows×cols matrix: the inner loop runs over contiguous rows and vectorizes.
void addTransposedMatVec(const float* WT, size_t rows, size_t cols, const float* x, float* y) {
    for (size_t k = 0; k < cols; ++k) {
        const float xk = x[k];
        const float* w = WT + k * rows;
        for (size_t r = 0; r < rows; ++r) y[r] += w[r] * xk;
    }
}

std::vector<float> transposed(const std::vector<float>& W, size_t rows, size_t cols) {
    std::vector<float> T(W.size());
    for (size_t r = 0; r < rows; ++r)
        for (size_t k = 0; k < cols; ++k) T[k * rows + r] = W[r * cols + k];
    return T;
}

}  // namespace

std::unique_ptr<PolyphoneModel> PolyphoneModel::Load(const std::string& path, std::string* error) {
    // Mapped, not read: the embeddings (most of the file) are used where
    // they stand, a row at a time, for the characters a text holds.
    std::shared_ptr<const FileBytes> file;
    std::string why;
    const ReadStatus status = MapFileReadOnly(path, kMaxFileBytes, file, why);
    auto fail = [&](const std::string& what) {
        if (error) *error = "Polyphone model [" + path + "] not used: " + what;
        return nullptr;
    };
    if (status != ReadStatus::Ok) return fail(why);
    const char* bytes = file->data();
    const size_t size = file->size();
    if (size < sizeof kMagic + 4 || std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return fail("not a polyphone model file");
    uint32_t stored = 0;
    std::memcpy(&stored, bytes + size - 4, 4);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(size - 4));
    if (uint32_t(crc) != stored) return fail("damaged (checksum mismatch)");

    std::unique_ptr<PolyphoneModel> m(new PolyphoneModel());
    m->file_ = file;
    Reader r(bytes, size - 4);
    std::string skip;
    r.bytes(sizeof kMagic, skip);
    uint32_t* header[] = {&m->V_, &m->E_, &m->H_, &m->F_, &m->C_, &m->bos_, &m->eos_, &m->unk_};
    for (uint32_t* v : header)
        if (!r.u32(*v)) return fail("damaged (header cut short)");
    const uint32_t limit = 1u << 20;
    if (m->V_ == 0 || m->E_ == 0 || m->H_ == 0 || m->F_ == 0 || m->C_ == 0 || m->V_ > limit || m->E_ > 4096 ||
        m->H_ > 4096 || m->F_ > 4096 || m->C_ > limit || m->bos_ >= m->V_ || m->eos_ >= m->V_ || m->unk_ >= m->V_)
        return fail("damaged (impossible sizes)");
    for (uint32_t i = 0; i < m->V_; ++i) {
        uint32_t cp = 0;
        if (!r.u32(cp)) return fail("damaged (vocabulary cut short)");
        if (cp != 0) m->ids_.emplace(static_cast<char32_t>(cp), i);
    }
    for (uint32_t i = 0; i < m->C_; ++i) {
        std::string len, name;
        if (!r.bytes(1, len) || !r.bytes(static_cast<unsigned char>(len[0]), name))
            return fail("damaged (readings cut short)");
        const std::string marked = ToneMarkedSyllable(name);
        m->classes_.push_back(marked);
        if (!marked.empty()) m->byName_.emplace(marked, i);
    }
    const size_t G = 4 * size_t(m->H_);
    if (!r.floatsInPlace(size_t(m->V_) * m->E_, &m->emb_)) return fail("damaged (weights cut short or not numbers)");
    auto direction = [&](Direction& d) {
        std::vector<float> whh, bih, bhh;
        if (!r.floats(G * m->E_, d.wih) || !r.floats(G * m->H_, whh) || !r.floats(G, bih) || !r.floats(G, bhh))
            return false;
        d.bias.resize(G);
        for (size_t k = 0; k < G; ++k) d.bias[k] = bih[k] + bhh[k];
        // Left unfilled: a row is written before it is first read (prepareInputs).
        d.input.reset(new float[size_t(m->V_) * G]);
        d.whhT = transposed(whh, G, m->H_);
        return true;
    };
    if (!direction(m->fw_) || !direction(m->bw_) || !r.floats(size_t(m->F_) * 2 * m->H_, m->w1_) ||
        !r.floats(m->F_, m->b1_) || !r.floats(size_t(m->C_) * m->F_, m->w2_) || !r.floats(m->C_, m->b2_))
        return fail("damaged (weights cut short or not numbers)");
    m->inputReady_.assign(m->V_, 0);
    uint32_t n = 0;
    if (!r.u32(n) || n > m->V_) return fail("damaged (character list)");
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t cp = 0, k = 0;
        std::string count;
        if (!r.u32(cp) || !r.bytes(1, count)) return fail("damaged (character list cut short)");
        std::vector<uint32_t>& classes = m->choices_[static_cast<char32_t>(cp)];
        for (k = static_cast<unsigned char>(count[0]); k > 0; --k) {
            uint32_t cls = 0;
            if (!r.u16(cls) || cls >= m->C_) return fail("damaged (character list)");
            classes.push_back(cls);
        }
    }
    if (r.left() != 0) return fail("damaged (bytes after the weights)");
    return m;
}

std::string PolyphoneModel::DefaultPath() { return GetProjectDir() + "/pinyin/polyphone.model"; }

const PolyphoneModel* PolyphoneModel::Shared() {
    static const std::unique_ptr<PolyphoneModel> shared = [] {
        std::string error;
        std::unique_ptr<PolyphoneModel> m = Load(DefaultPath(), &error);
        if (!m) spdlog::warn("{}; polyphonic characters are read by the dictionary alone", error);
        return m;
    }();
    return shared.get();
}

int PolyphoneModel::id(char32_t c) const {
    const auto it = ids_.find(c);
    return static_cast<int>(it == ids_.end() ? unk_ : it->second);
}

void PolyphoneModel::prepareInputs(const std::vector<uint32_t>& seq) const {
    const size_t G = 4 * size_t(H_);
    std::vector<float> embedding(E_);
    std::lock_guard<std::mutex> lock(inputMutex_);
    for (uint32_t v : seq) {
        if (inputReady_[v]) continue;
        std::memcpy(embedding.data(), emb_ + size_t(v) * E_ * 4, size_t(E_) * 4);  // unaligned in the file
        for (const Direction* d : {&fw_, &bw_}) {
            float* out = d->input.get() + size_t(v) * G;
            std::copy(d->bias.begin(), d->bias.end(), out);
            addMatVec(d->wih.data(), G, E_, embedding.data(), out);
        }
        inputReady_[v] = 1;
    }
}

std::vector<std::vector<float>> PolyphoneModel::hiddenAt(const std::vector<char32_t>& text,
                                                         const std::vector<size_t>& positions) const {
    // The sequence the model was trained on: begin token, the characters, end token.
    std::vector<uint32_t> seq;
    seq.reserve(text.size() + 2);
    seq.push_back(bos_);
    for (char32_t c : text) seq.push_back(static_cast<uint32_t>(id(c)));
    seq.push_back(eos_);
    prepareInputs(seq);
    const size_t n = seq.size(), H = H_, G = 4 * H;

    // Each direction's hidden states at every step (positions are few, but
    // each state depends on all before it in its direction).
    auto run = [&](const Direction& d, bool backward, std::vector<float>& states) {
        states.assign(n * H, 0.0f);
        std::vector<float> h(H, 0.0f), c(H, 0.0f), g(G);
        for (size_t step = 0; step < n; ++step) {
            const size_t t = backward ? n - 1 - step : step;
            const float* in = d.input.get() + size_t(seq[t]) * G;
            std::copy(in, in + G, g.begin());
            addTransposedMatVec(d.whhT.data(), G, H, h.data(), g.data());
            for (size_t k = 0; k < H; ++k) {
                const float i = sigmoid(g[k]), f = sigmoid(g[H + k]), gg = fastTanh(g[2 * H + k]),
                            o = sigmoid(g[3 * H + k]);
                c[k] = f * c[k] + i * gg;
                h[k] = o * fastTanh(c[k]);
            }
            std::copy(h.begin(), h.end(), states.begin() + t * H);
        }
    };
    std::vector<float> fwd, bwd;
    run(fw_, false, fwd);
    run(bw_, true, bwd);
    std::vector<std::vector<float>> out;
    out.reserve(positions.size());
    for (size_t p : positions) {
        std::vector<float> x(2 * H);
        const size_t t = p + 1;  // after the begin token
        std::copy(fwd.begin() + t * H, fwd.begin() + (t + 1) * H, x.begin());
        std::copy(bwd.begin() + t * H, bwd.begin() + (t + 1) * H, x.begin() + H);
        out.push_back(std::move(x));
    }
    return out;
}

void PolyphoneModel::classifierHidden(const std::vector<float>& hidden, std::vector<float>& out) const {
    out.assign(b1_.begin(), b1_.end());
    addMatVec(w1_.data(), F_, 2 * size_t(H_), hidden.data(), out.data());
    for (float& v : out) v = std::max(v, 0.0f);
}

float PolyphoneModel::logit(const std::vector<float>& h1, size_t cls) const {
    float s = b2_[cls];
    const float* w = w2_.data() + cls * F_;
    for (size_t k = 0; k < F_; ++k) s += w[k] * h1[k];
    return s;
}

std::vector<PolyphoneModel::Choice> PolyphoneModel::Choose(
    const std::vector<char32_t>& text, const std::vector<size_t>& positions,
    const std::vector<std::vector<std::string>>& candidates) const {
    std::vector<Choice> best(positions.size());
    if (positions.empty()) return best;
    const std::vector<std::vector<float>> hidden = hiddenAt(text, positions);
    std::vector<float> h1;
    for (size_t k = 0; k < positions.size(); ++k) {
        const auto known = positions[k] < text.size() ? choices_.find(text[positions[k]]) : choices_.end();
        if (known == choices_.end()) continue;
        classifierHidden(hidden[k], h1);
        float top = -INFINITY;
        for (const std::string& reading : candidates[k]) {
            const auto it = byName_.find(reading);
            if (it == byName_.end() ||
                std::find(known->second.begin(), known->second.end(), it->second) == known->second.end())
                continue;
            const float s = logit(h1, it->second);
            if (s > top) {
                top = s;
                best[k].reading = reading;
            }
        }
        if (best[k].reading.empty()) continue;
        double sum = 0;
        for (size_t c = 0; c < C_; ++c) sum += std::exp(double(logit(h1, c) - top));
        best[k].probability = float(1.0 / sum);
    }
    return best;
}

std::vector<std::pair<std::string, float>> PolyphoneModel::Scores(const std::vector<char32_t>& text,
                                                                  size_t position) const {
    std::vector<std::pair<std::string, float>> out;
    if (position >= text.size()) return out;
    const std::vector<std::vector<float>> hidden = hiddenAt(text, {position});
    std::vector<float> h1;
    classifierHidden(hidden[0], h1);
    std::vector<float> logits(C_);
    for (size_t c = 0; c < C_; ++c) logits[c] = logit(h1, c);
    const float top = *std::max_element(logits.begin(), logits.end());
    double sum = 0;
    for (float l : logits) sum += std::exp(double(l - top));
    for (size_t c = 0; c < C_; ++c)
        if (!classes_[c].empty()) out.emplace_back(classes_[c], float(std::exp(double(logits[c] - top)) / sum));
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

}  // namespace rariro
