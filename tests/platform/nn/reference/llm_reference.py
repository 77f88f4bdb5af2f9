#!/usr/bin/env python3
"""What Hugging Face's transformers makes of chat prompts on a published
language model, in float32 from the published weights: the next-token logits
after each prompt, and 64 greedy tokens.

    llm_reference.py <model folder> <repository> <out folder>

Writes <out>/logits-<n>.f32 and <out>/expected.json."""
import json
import os
import sys

import torch
from transformers import AutoModelForCausalLM, AutoTokenizer

REQUESTS = [
    "Составь план встречи с командой на понедельник.",
    "Напомни завтра в десять позвонить Ивану Петрову.",
    "Кратко перескажи: мы обсудили бюджет и сроки проекта.",
    "Какие задачи у меня на пятницу?",
    "Перенеси созвон с Мариной на среду.",
    "Напиши письмо клиенту о переносе дедлайна.",
    "Сколько будет двенадцать умножить на семь?",
    "Выдели решения из заметки: купить сервер, нанять дизайнера.",
    "Переведи на английский: отчёт готов.",
    "Что такое ретроспектива в работе команды?",
    "Make a plan for the team meeting on Monday.",
    "Remind me tomorrow at ten to call John Smith.",
    "Summarise briefly: we discussed the budget and the project deadline.",
    "What tasks do I have on Friday?",
    "Move the call with Maria to Wednesday.",
    "Write an email to a client about the new deadline.",
    "How much is twelve times seven?",
    "List the decisions: buy a server, hire a designer.",
    "Translate to Russian: the report is ready.",
    "What is a retrospective in team work?",
]


def main():
    folder, repository, out = sys.argv[1:4]
    torch.manual_seed(0)
    # One thread beside the tests, which use the other cores; more for the benchmark.
    torch.set_num_threads(int(os.environ.get("DUNMAR_REFERENCE_THREADS", "1")))
    tokenizer = AutoTokenizer.from_pretrained(folder)
    model = AutoModelForCausalLM.from_pretrained(folder, torch_dtype=torch.float32).eval()
    expected = {"model": repository, "folder": folder, "prompts": []}
    for n, request in enumerate(REQUESTS):
        system = "Ты — помощник. Отвечай кратко." if n < 10 else "You are a helpful assistant. Answer briefly."
        messages = [{"role": "system", "content": system}, {"role": "user", "content": request}]
        ids = tokenizer.apply_chat_template(messages, add_generation_prompt=True)
        inputs = torch.tensor([ids])
        with torch.no_grad():
            logits = model(inputs).logits[0, -1].numpy().astype("<f4")
            generated = model.generate(inputs, attention_mask=torch.ones_like(inputs), max_new_tokens=64,
                                       do_sample=False, num_beams=1)[0, len(ids):].tolist()
        logits.tofile(f"{out}/logits-{n}.f32")
        expected["prompts"].append({"messages": messages, "ids": ids, "generated": generated,
                                    "text": tokenizer.decode(generated, skip_special_tokens=True)})
        print(f"{n}: {expected['prompts'][-1]['text'][:80]!r}", flush=True)
    with open(f"{out}/expected.json", "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
