#!/usr/bin/env python3
"""Renders chats.json with the chat template of tokenizer_config.json through
Jinja2, as the model's own tooling does (thinking off), into rendered-chats.json."""
import json
import sys

import jinja2

folder = sys.argv[1]
config = json.load(open(f"{folder}/tokenizer_config.json", encoding="utf-8"))
env = jinja2.Environment(trim_blocks=True, lstrip_blocks=True, extensions=["jinja2.ext.loopcontrols"])
template = env.from_string(config["chat_template"])
chats = json.load(open(f"{folder}/chats.json", encoding="utf-8"))
rendered = [template.render(messages=m, add_generation_prompt=True, enable_thinking=False) for m in chats]
json.dump(rendered, open(f"{folder}/rendered-chats.json", "w", encoding="utf-8"), ensure_ascii=False)
