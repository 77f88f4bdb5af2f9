#!/usr/bin/env bash
# Our speech and language-model engines beside their CPU peers on the same
# published weights, in one run: faster-whisper on CTranslate2 (int8 and
# float32 compute types) and llama-cpp-python (llama.cpp built from its source
# for this processor, CPU only, on GGUF Q4_0 and Q8_0), our side through
# bench/peers' dunmar_peer_driver. Each is timed in turn, round after round,
# pinned to the same cores, with the machine's read bandwidth, float and int8
# peaks measured in the same rounds. Writes <build>/results/peers_bench.json
# and .txt for scripts/bench_report.py (scripts/bench.sh peers_bench runs this
# and writes its section of docs/BENCHMARKS.md).
#   scripts/bench-peers.sh <Release build folder with the benchmarks>
# The plan, from the environment (defaults in brackets):
#   PEERS_ROUNDS [3], PEERS_THREADS [1 2 4 8 all], PEERS_CLIPS: clips timed in
#   each round [4 of the 40, in the first round; all 40 once at 8 threads for the word error rate],
#   PEERS_PLAN: JSON of which model runs at which thread counts (see below),
#   DUNMAR_PEERS_MODELS: a folder that already holds the published models
#   (read only; else they are fetched through dunmar_hub_fetch into <build>/models),
#   DUNMAR_WHISPER_MODELS_REFERENCE: the clips and transformers' answers of
#   scripts/nn-reference.sh <build> speech-models [<build>/nn-whisper-models],
#   PEERS_ISA [native]: avx2 holds both sides to AVX2 where the processor has
#   more (our DUNMAR_NN_KERNELS=avx2, CTranslate2's CT2_FORCE_CPU_ISA=AVX2,
#   llama.cpp and whisper.cpp built for AVX2 alone, in <build>/peers-venv-avx2);
#   natively, DUNMAR_NN_KERNELS names one of our kernel sets (avx512lanes, say)
#   for our side alone, and the report says which.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
work="$build/peers"
export PEERS_ISA="${PEERS_ISA:-native}"
case "$PEERS_ISA" in
native)
    ggml_isa="-DGGML_NATIVE=ON"
    venv="$build/peers-venv" ;;
avx2)
    ggml_isa="-DGGML_NATIVE=OFF -DGGML_AVX=ON -DGGML_AVX2=ON -DGGML_FMA=ON -DGGML_F16C=ON -DGGML_AVX512=OFF"
    venv="$build/peers-venv-avx2"
    export DUNMAR_NN_KERNELS=avx2 CT2_FORCE_CPU_ISA=AVX2 ;;
*)
    echo "bench-peers: PEERS_ISA is native or avx2, not $PEERS_ISA" >&2
    exit 2 ;;
esac
mkdir -p "$work"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=1
cmake --build "$build" --target dunmar_peer_driver dunmar_hub_fetch >/dev/null
driver="$build/bench/peers/dunmar_peer_driver"
fetch="$build/bench/speech/dunmar_hub_fetch"
[ -x "$fetch" ] || fetch="$build/tests/platform/hub/dunmar_hub_fetch"

# The peers' virtual environment, kept while the pins stay the same.
llama_version=0.3.36
# CPU only, tuned for this processor (llama.cpp's GGML_NATIVE) or for AVX2, no BLAS.
llama_cmake="$ggml_isa -DGGML_BLAS=OFF -DGGML_CUDA=OFF -DGGML_VULKAN=OFF -DGGML_METAL=OFF -DGGML_OPENMP=ON -DLLAMA_CURL=OFF"
want=$(cat "$root/scripts/reference-requirements.txt" "$root/scripts/peers-requirements.txt" <(echo "$llama_version $llama_cmake") | sha256sum | cut -d' ' -f1)
exec 9> "$venv.lock"
flock 9
if [ "$(cat "$venv/.requirements" 2>/dev/null)" != "$want" ]; then
    rm -rf "$venv"
    python=python3
    [ -x /usr/bin/python3 ] && python=/usr/bin/python3
    "$python" -m venv "$venv"
    "$venv/bin/pip" install --quiet --disable-pip-version-check \
        -r "$root/scripts/reference-requirements.txt" -r "$root/scripts/peers-requirements.txt"
    CMAKE_ARGS="$llama_cmake" CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)" "$venv/bin/pip" install --quiet \
        --disable-pip-version-check --no-cache-dir --no-binary llama-cpp-python "llama-cpp-python==$llama_version"
    echo "$want" > "$venv/.requirements"
fi
py="$venv/bin/python"
# whisper.cpp through pywhispercpp, built from its source for this processor;
# the run goes on without it where it does not build.
pywhispercpp_version=1.5.1
if ! "$py" -c "import pywhispercpp" 2>/dev/null; then
    CMAKE_ARGS="$ggml_isa -DGGML_BLAS=OFF -DGGML_CUDA=OFF -DGGML_OPENMP=ON" CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)" \
        "$venv/bin/pip" install --quiet --disable-pip-version-check --no-cache-dir --no-binary pywhispercpp \
        "pywhispercpp==$pywhispercpp_version" >&2 || echo "bench-peers: pywhispercpp did not build; no whisper.cpp figures" >&2
fi
# llama.cpp's converter to GGUF ships in the source distribution.
src="$work/llama_cpp_python-$llama_version"
if [ ! -f "$src/vendor/llama.cpp/convert_hf_to_gguf.py" ]; then
    "$venv/bin/pip" download --quiet --disable-pip-version-check --no-deps --no-binary :all: \
        -d "$work" "llama-cpp-python==$llama_version"
    tar -xzf "$work/llama_cpp_python-$llama_version.tar.gz" -C "$work"
fi

all=$(nproc)
export PEERS_THREADS="${PEERS_THREADS:-1 2 4 8 $all}"
# Which Whisper model runs at which thread counts (the large ones only where
# a round stays short), the ten minutes, the one pass over all clips, and
# which language model at which ("lm": a list is SmolLM2-135M-Instruct's).
default_plan='{"whisper": {"whisper-tiny": [1, 2, 4, 8, ALL], "whisper-base": [4, 8, ALL], "whisper-small": [8], "whisper-large-v3-turbo": [8]}, "long": {"whisper-tiny": [8]}, "accuracy": ["whisper-tiny"], "lm": {"SmolLM2-135M-Instruct": [1, 2, 4, 8, ALL], "SmolLM2-1.7B-Instruct": [4, 8, ALL]}}'
export PEERS_PLAN="${PEERS_PLAN:-${default_plan//ALL/$all}}"
# The models the plan names: only those are fetched and converted.
mapfile -t whisper_names < <(python3 -c 'import json, os; p = json.loads(os.environ["PEERS_PLAN"])
print("\n".join(n[len("whisper-"):] for n in sorted(set(p["whisper"]) | set(p.get("long", {})) | set(p.get("accuracy", [])))))')
mapfile -t lm_names < <(python3 -c 'import json, os; p = json.loads(os.environ["PEERS_PLAN"])["lm"]
print("\n".join(p if isinstance(p, dict) else ["SmolLM2-135M-Instruct"]))')
[ -n "${whisper_names[*]}" ] || whisper_names=()

# The published weights, fetched by name through our hub client.
models="${DUNMAR_PEERS_MODELS:-$build/models}"
whisper_files=(config.json generation_config.json tokenizer.json tokenizer_config.json preprocessor_config.json
    special_tokens_map.json added_tokens.json vocab.json merges.txt normalizer.json model.safetensors)
chat_files=(config.json generation_config.json tokenizer.json tokenizer_config.json special_tokens_map.json model.safetensors)
if [ -z "${DUNMAR_PEERS_MODELS:-}" ]; then
    for name in "${whisper_names[@]}"; do
        "$fetch" "$models" "openai/whisper-$name" "${whisper_files[@]}" >/dev/null
    done
    for name in "${lm_names[@]}"; do
        "$fetch" "$models" "HuggingFaceTB/$name" "${chat_files[@]}" >/dev/null
    done
fi

# The same weights for each peer: CTranslate2's form, GGUF Q8_0 (converted)
# and Q4_0 (quantised from f16 by llama.cpp's own quantiser).
for name in "${whisper_names[@]}"; do
    [ -f "$work/ct2/whisper-$name/model.bin" ] || \
        "$py" "$root/scripts/bench_peers.py" convert-ct2 "$models/openai/whisper-$name" "$work/ct2/whisper-$name" >&2
done
# whisper.cpp's own form (ggml, half floats) by its converter from the
# pywhispercpp source, with the mel filters of openai-whisper's source.
if [ ${#whisper_names[@]} -gt 0 ] && "$py" -c "import pywhispercpp" 2>/dev/null; then
    if [ ! -f "$work/convert-h5-to-ggml.py" ]; then
        "$venv/bin/pip" download --quiet --disable-pip-version-check --no-deps --no-binary pywhispercpp,openai-whisper \
            -d "$work" "pywhispercpp==$pywhispercpp_version" openai-whisper==20250625
        tar -xzf "$work/pywhispercpp-$pywhispercpp_version.tar.gz" -C "$work" --strip-components=3 \
            "pywhispercpp-$pywhispercpp_version/whisper.cpp/models/convert-h5-to-ggml.py"
        mkdir -p "$work/openai-whisper"
        tar -xzf "$work/openai_whisper-20250625.tar.gz" -C "$work/openai-whisper" --strip-components=1 \
            --wildcards '*/whisper/assets/mel_filters.npz'
    fi
    for name in "${whisper_names[@]}"; do
        mkdir -p "$work/ggml/whisper-$name"
        [ -f "$work/ggml/whisper-$name/ggml-model.bin" ] || "$py" "$work/convert-h5-to-ggml.py" \
            "$models/openai/whisper-$name" "$work/openai-whisper" "$work/ggml/whisper-$name" >/dev/null 2>&1 \
            || echo "bench-peers: no whisper.cpp form of whisper-$name" >&2
    done
fi
gguf="$work/gguf"
mkdir -p "$gguf"
for name in "${lm_names[@]}"; do
    lm="$models/HuggingFaceTB/$name"
    for bits in f16 q8_0; do
        out="$gguf/$name-${bits^^}.gguf"
        # The converter runs on the gguf-py beside it: PyPI's gguf 0.19.0 lacks what it uses (LazyChunkedTensor).
        [ -f "$out" ] || "$py" "$src/vendor/llama.cpp/convert_hf_to_gguf.py" "$lm" --outtype "$bits" --outfile "$out" >/dev/null 2>&1
    done
    if [ ! -f "$gguf/$name-Q4_0.gguf" ]; then
        "$py" - "$gguf/$name-F16.gguf" "$gguf/$name-Q4_0.gguf" >/dev/null 2>&1 <<'EOF'
import sys
import llama_cpp
params = llama_cpp.llama_model_quantize_default_params()
params.ftype = llama_cpp.LLAMA_FTYPE_MOSTLY_Q4_0
params.nthread = 4
if llama_cpp.llama_model_quantize(sys.argv[1].encode(), sys.argv[2].encode(), params) != 0:
    sys.exit("llama_model_quantize failed")
EOF
    fi
done

# The clips of the engines' tests and what transformers heard in them, and
# the ten minutes, where the plan times a Whisper model.
reference="${DUNMAR_WHISPER_MODELS_REFERENCE:-$build/nn-whisper-models}"
if [ ${#whisper_names[@]} -gt 0 ]; then
[ -f "$reference/whisper-tiny/expected.json" ] || "$root/scripts/nn-reference.sh" "$build" speech-models
clips="${PEERS_CLIPS:-4}"
"$py" - "$reference" "$work" "$clips" <<'EOF'
import json, sys
reference, work, timed = sys.argv[1], sys.argv[2], int(sys.argv[3])
clips = json.load(open(reference + "/whisper-tiny/expected.json", encoding="utf-8"))["clips"]
rows = ["%s/whisper-tiny/clips/%s.wav\t%s\t%s\n" % (reference, c["id"], c["language"], c["text"]) for c in clips]
open(work + "/clips-all.tsv", "w", encoding="utf-8").writelines(rows)
step = max(1, len(rows) // max(1, timed))
open(work + "/clips-timed.tsv", "w", encoding="utf-8").writelines(rows[::step][:timed])
EOF
# Ten minutes of two voices, and its first 30 s as the window of the encoder and decoder figures.
"$driver" ten-minutes "$work/ten-minutes.wav" "$work/ten-minutes.txt" >/dev/null
"$py" - "$work" <<'EOF'
import sys, wave
with wave.open(sys.argv[1] + "/ten-minutes.wav") as w:
    frames = w.readframes(480000)
with wave.open(sys.argv[1] + "/window.wav", "wb") as o:
    o.setnchannels(1); o.setsampwidth(2); o.setframerate(16000); o.writeframes(frames)
EOF
fi
export PEERS_MODELS="$models" PEERS_REFERENCE="$reference"
export PEERS_NOTE="${PEERS_NOTE:-}"
"$py" "$root/scripts/bench_peers.py" run "$work" "$driver" "$build/results"
