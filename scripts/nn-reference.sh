#!/usr/bin/env bash
# Prepares the outside references of the engines' tests in a build folder:
# the published models, fetched by name through the program's own hub client
# (dunmar_hub_fetch) into the build's one cache folder, and what Hugging
# Face's tokenizers and transformers make of them, in the references' own
# virtual environment (scripts/reference-env.sh). Run by ctest as the setup
# of the tests that need it; a refused model or a missing reference fails
# here with the reason.
#   scripts/nn-reference.sh <build folder>                 what the tests compare with
#   scripts/nn-reference.sh <build folder> speech-models   the Whisper models of the
#       benchmark (whisper_models_bench), tiny to large-v3-turbo, each in
#       <build>/nn-whisper-models/<name>/
#   scripts/nn-reference.sh <build folder> chat-models     the chat model of nn_perplexity_bench
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
mode="${2:-tests}"
fetch="$build/tests/platform/hub/dunmar_hub_fetch"
[ -x "$fetch" ] || fetch="$build/bench/speech/dunmar_hub_fetch"
cache="$build/models"
tools="$root/tests/platform/nn/reference"
[ -x "$fetch" ] || { echo "nn-reference: dunmar_hub_fetch is not built in $build" >&2; exit 1; }
python=$("$root/scripts/reference-env.sh" "$build")
whisper_files=(config.json generation_config.json tokenizer.json tokenizer_config.json preprocessor_config.json
    special_tokens_map.json added_tokens.json vocab.json merges.txt normalizer.json model.safetensors)

if [ "$mode" = chat-models ]; then
    for repository in Qwen/Qwen3-0.6B HuggingFaceTB/SmolLM2-135M-Instruct; do
        "$fetch" "$cache" "$repository" config.json generation_config.json tokenizer.json tokenizer_config.json \
            special_tokens_map.json model.safetensors && break
    done
    exit 0
fi
if [ "$mode" = speech-models ]; then
    export DUNMAR_REFERENCE_THREADS="${DUNMAR_REFERENCE_THREADS:-8}"
    for repository in openai/whisper-tiny openai/whisper-base openai/whisper-small openai/whisper-large-v3-turbo; do
        out="$build/nn-whisper-models/${repository#*/}"
        mkdir -p "$out"
        if ! folder=$("$fetch" "$cache" "$repository" "${whisper_files[@]}"); then
            echo "nn-reference: $repository left out" >&2
            continue
        fi
        [ -f "$out/expected.json" ] || "$python" "$tools/whisper_reference.py" "$folder" "$repository" "$out" > "$out/reference.log"
    done
    exit 0
fi

# fetch_first <out folder> <what> <file list name> <repository>…: fetches the
# first repository the hub serves; sets $fetched and $folder, or fails with
# every refusal. A later one than the first is said to stand in.
fetch_first() {
    local out="$1" what="$2" files="$3[@]" refusals="" repository
    shift 3
    for repository in "$@"; do
        if folder=$("$fetch" "$cache" "$repository" "${!files}" 2> "$out/fetch.log"); then
            fetched="$repository"
            [ -n "$refusals" ] && echo "nn-reference: $repository stands in for $what ($refusals)"
            return 0
        fi
        refusals+="$(cat "$out/fetch.log"); "
    done
    echo "nn-reference: no model for $what could be fetched: $refusals" >&2
    exit 1
}
qwen3_or_stand_in=(Qwen/Qwen3-0.6B Qwen/Qwen3-1.7B HuggingFaceTB/SmolLM2-135M-Instruct)

# The tokeniser: a published Qwen3 vocabulary, the catalogue's family; where
# the hub serves none, the stand-in chat model's.
out="$build/nn-tokenizer-reference"
mkdir -p "$out"
tokenizer_files=(tokenizer.json tokenizer_config.json)
fetch_first "$out" "the Qwen3 vocabulary" tokenizer_files "${qwen3_or_stand_in[@]}"
"$python" "$tools/tokenizer_reference.py" "$folder" "$fetched" "$out"

# Speech: the smallest published Whisper model and the clips it hears.
out="$build/nn-whisper-reference"
mkdir -p "$out"
fetch_first "$out" "the smallest Whisper model" whisper_files openai/whisper-tiny
"$python" "$tools/whisper_reference.py" "$folder" "$fetched" "$out" > "$out/reference.log"

# The language model: the catalogue's Qwen3 family where the hub serves it,
# else the stand-in chat model (a Llama-shaped one).
out="$build/nn-llm-reference"
mkdir -p "$out"
chat_files=(config.json generation_config.json tokenizer.json tokenizer_config.json special_tokens_map.json
    model.safetensors)
fetch_first "$out" "the Qwen3 models" chat_files "${qwen3_or_stand_in[@]}"
"$python" "$tools/llm_reference.py" "$folder" "$fetched" "$out" > "$out/reference.log"
